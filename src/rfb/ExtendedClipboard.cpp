#include "rfb/ExtendedClipboard.h"

#include "rfb/Decoder.h"
#include "rfb/Text.h"

#include <zlib.h>

#include <bit>
#include <memory>

namespace rfb::clipboard {

namespace {

void u32(Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

// ClientCutText with a negative length: type, padding, -(size of what follows), then `body`.
void writeMessage(Bytes& out, const Bytes& body)
{
    out.push_back(6);
    out.insert(out.end(), 3, 0);
    u32(out, uint32_t(-int32_t(body.size())));
    out.insert(out.end(), body.begin(), body.end());
}

// A zlib stream of its own for each message, ended by a sync flush rather than finished: what both
// server families inflate. TigerVNC takes either; libvncserver servers (x11vnc) drop the client on a
// finished stream, and both drop it when a later message continues an earlier message's stream.
Bytes packed(Bytes head, const Bytes& plain)
{
    z_stream stream {};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::bad_alloc();
    const size_t start = head.size();
    head.resize(start + deflateBound(&stream, uLong(plain.size())) + 16);
    stream.next_in = const_cast<Bytef*>(plain.data());
    stream.avail_in = uInt(plain.size());
    stream.next_out = head.data() + start;
    stream.avail_out = uInt(head.size() - start);
    const int status = deflate(&stream, Z_SYNC_FLUSH);
    head.resize(head.size() - stream.avail_out);
    deflateEnd(&stream);
    if (status != Z_OK || stream.avail_in != 0)
        throw std::bad_alloc();
    return head;
}

std::string toWire(std::string_view utf8)
{
    std::string wire;
    wire.reserve(utf8.size() + utf8.size() / 16 + 1);
    for (char c : utf8) {
        if (c == '\n' && (wire.empty() || wire.back() != '\r'))
            wire += '\r';
        wire += c;
    }
    wire += '\0';
    return wire;
}

std::string fromWire(std::string_view wire)
{
    wire = wire.substr(0, wire.find('\0'));
    std::string text;
    text.reserve(wire.size());
    for (size_t i = 0; i < wire.size(); ++i)
        if (!(wire[i] == '\r' && i + 1 < wire.size() && wire[i + 1] == '\n'))
            text += wire[i];
    return text::validUtf8(text);
}

// Inflates a provide's zlib stream only as far as the text: its U32 size, then that many bytes.
class Inflater {
public:
    explicit Inflater(std::span<const uint8_t> compressed)
    {
        m_stream.next_in = const_cast<Bytef*>(compressed.data());
        m_stream.avail_in = uInt(compressed.size());
        if (inflateInit(&m_stream) != Z_OK)
            throw ProtocolError("clipboard data that could not be unpacked");
    }
    ~Inflater() { inflateEnd(&m_stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    void read(uint8_t* into, size_t n)
    {
        m_stream.next_out = into;
        m_stream.avail_out = uInt(n);
        while (m_stream.avail_out > 0) {
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            if (status == Z_STREAM_END && m_stream.avail_out > 0)
                throw ProtocolError("clipboard data that ends early");
            if (status != Z_OK && status != Z_STREAM_END)
                throw ProtocolError("corrupt clipboard data");
        }
    }
    uint32_t u32()
    {
        uint8_t b[4];
        read(b, 4);
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    }

private:
    z_stream m_stream {};
};

} // namespace

Message read(std::span<const uint8_t> body, uint32_t maxTextBytes)
{
    ByteReader in(body);
    Message m;
    try {
        m.flags = in.u32();
        if (m.has(caps)) {
            // One size per format named, lowest bit first; text is bit 0.
            const int formats = std::popcount(m.flags & formatMask);
            for (int i = 0; i < formats; ++i) {
                const uint32_t limit = in.u32();
                if (i == 0 && m.has(textFormat))
                    m.textLimit = limit;
            }
        }
    } catch (const NeedMoreData&) {
        throw ProtocolError("a clipboard message that ends early");
    }
    // A caps message names every action the sender takes; only a provide carries data.
    if (!m.has(caps) && m.has(provide) && m.has(textFormat)) {
        Inflater inflater(body.subspan(in.position()));
        const uint32_t size = inflater.u32();
        if (size > maxTextBytes)
            throw ProtocolError("clipboard text of " + std::to_string(size) + " bytes");
        std::string wire(size, '\0');
        inflater.read(reinterpret_cast<uint8_t*>(wire.data()), size);
        m.text = fromWire(wire);
    }
    return m;
}

void writeCaps(Bytes& out, uint32_t maxTextBytes)
{
    Bytes body;
    u32(body, caps | request | peek | notify | provide | textFormat);
    u32(body, maxTextBytes);
    writeMessage(out, body);
}

void writeRequest(Bytes& out)
{
    Bytes body;
    u32(body, request | textFormat);
    writeMessage(out, body);
}

void writeNotify(Bytes& out, bool hasText)
{
    Bytes body;
    u32(body, notify | (hasText ? textFormat : 0));
    writeMessage(out, body);
}

void writeProvide(Bytes& out, const std::optional<std::string>& utf8)
{
    Bytes plain;
    if (utf8) {
        const std::string wire = toWire(*utf8);
        u32(plain, uint32_t(wire.size()));
        plain.insert(plain.end(), wire.begin(), wire.end());
    }
    Bytes body;
    u32(body, provide | (utf8 ? textFormat : 0));
    writeMessage(out, packed(body, plain));
}

size_t wireSize(std::string_view utf8)
{
    size_t size = utf8.size() + 1;
    for (size_t i = 0; i < utf8.size(); ++i)
        if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r'))
            ++size;
    return size;
}

} // namespace rfb::clipboard
