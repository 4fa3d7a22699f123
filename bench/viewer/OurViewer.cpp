// The viewer process of viewer_vs_vncviewer: our viewer window for slot 1 of a Mac at the given address,
// counting the frames it draws into a file. A program of its own, built from what the application builds
// a viewer window from (its style, its translations, a top-level window with the content in a layout), so
// its memory is the viewer's and not the benchmark driver's.
// Usage: viewer_vs_vncviewer_ours <address> <port> <frame count file>
#include "app/Translations.h"
#include "support/fakes/FakeSecretStore.h"
#include "support/fakes/RecordingSystemLog.h"
#include "ui/common/FocusRingStyle.h"
#include "viewer/ViewerContent.h"
#include "viewer/ViewerCredentials.h"
#include "viewer/ViewerView.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The count lives in a shared mapping of the file, so counting costs the viewer no system call that
// the driver would measure as its CPU time.
class FrameCounter : public QObject {
public:
    FrameCounter(ViewerView* view, const char* path)
        : m_view(view)
    {
        view->installEventFilter(this);
        const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0 && ftruncate(fd, sizeof(qint64)) == 0) {
            void* shared = mmap(nullptr, sizeof(qint64), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (shared != MAP_FAILED)
                m_frames = static_cast<qint64*>(shared);
        }
        if (fd >= 0)
            close(fd);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (m_frames && event->type() == QEvent::Paint && m_view->hasPicture())
            ++*m_frames;
        return false;
    }

private:
    ViewerView* m_view;
    qint64* m_frames = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    QApplication app(argc, argv);
    useFocusRingStyle();
    installTranslations(app);
    Mac mac = Mac::makeNew();
    mac.name = "bench";
    mac.address = argv[1];
    mac.user = "bench";
    mac.screen.port = QString(argv[2]).toInt();
    FakeSecretStore secrets;
    savePassword(secrets, keychainAccount(mac.user, mac), "unused", {});
    RecordingSystemLog log;
    // As the window manager makes a viewer window: the content fills it through a margin-less layout.
    QWidget window;
    window.resize(1280, 720);
    window.move(0, 0);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ViewerContent(mac, 1, ViewerDependencies {&secrets, &log}, &window));
    FrameCounter counter(window.findChild<ViewerView*>("viewerPicture"), argv[3]);
    window.show();
    return app.exec();
}
