#pragma once
// The Framebuffer the public API hands out: size and screens as of the last layout event the delegate
// was told about, and the decoder's pixels between updates. Written by the connection thread only.
#include "rfb/Connection.h"
#include "rfb/PicturePublisher.h"

#include <mutex>

namespace rfb {

class SharedFramebuffer final : public Framebuffer {
public:
    explicit SharedFramebuffer(std::chrono::milliseconds turnPatience)
        : m_pictures(turnPatience)
    { }

    double width() const override;
    double height() const override;
    std::shared_ptr<const Picture> picture() const override { return m_pictures.current(); }
    bool readPicture(const std::function<void(const Picture&)>& look) const override
    {
        return m_pictures.read(look);
    }
    std::optional<std::vector<Rect>> changesBetween(uint64_t from, uint64_t to) const override
    {
        return m_pictures.changesBetween(from, to);
    }
    std::vector<ScreenInfo> screens() const override;

    void setLayout(int width, int height, std::vector<ScreenInfo> screens);
    // See PicturePublisher.
    PicturePublisher& pictures() { return m_pictures; }

private:
    mutable std::mutex m_mutex;
    int m_width = 0;
    int m_height = 0;
    std::vector<ScreenInfo> m_screens;
    PicturePublisher m_pictures;
};

} // namespace rfb
