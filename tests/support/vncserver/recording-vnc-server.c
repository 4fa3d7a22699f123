/* A small libvncserver server for tests: a solid-coloured framebuffer on a loopback port that writes
 * every input event and clipboard text it receives to stdout, one line each, and takes commands
 * (clipboard text to send, a colour to paint) from a FIFO, one line each.
 *   recording-vnc-server PORT WIDTH HEIGHT FIFO
 * Output lines: "listening", "client", "gone", "key down|up 0xKEYSYM", "pointer X Y MASK",
 * "cut utf8|latin1 HEX". Commands: "cut HEX" (UTF-8 text, sent as the server's clipboard),
 * "fill RRGGBB". Texts travel as hex so any byte survives the line format. */
#include <rfb/rfb.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static rfbScreenInfoPtr screen;

static void printHex(const char* label, const char* text, int length)
{
    printf("cut %s ", label);
    for (int i = 0; i < length; ++i)
        printf("%02x", (unsigned char)text[i]);
    printf("\n");
    fflush(stdout);
}

static void gotUtf8(char* text, int length, rfbClientPtr client)
{
    (void)client;
    printHex("utf8", text, length);
}

static void gotLatin1(char* text, int length, rfbClientPtr client)
{
    (void)client;
    printHex("latin1", text, length);
}

static void gotKey(rfbBool down, rfbKeySym key, rfbClientPtr client)
{
    (void)client;
    printf("key %s 0x%x\n", down ? "down" : "up", (unsigned)key);
    fflush(stdout);
}

static void gotPointer(int mask, int x, int y, rfbClientPtr client)
{
    (void)client;
    printf("pointer %d %d %d\n", x, y, mask);
    fflush(stdout);
}

static void clientGone(rfbClientPtr client)
{
    (void)client;
    printf("gone\n");
    fflush(stdout);
}

static enum rfbNewClientAction newClient(rfbClientPtr client)
{
    client->clientGoneHook = clientGone;
    printf("client\n");
    fflush(stdout);
    return RFB_CLIENT_ACCEPT;
}

static void fill(unsigned rgb)
{
    uint32_t* pixels = (uint32_t*)screen->frameBuffer;
    /* 32 bits per pixel, red in the lowest byte (libvncserver's default format) */
    const uint32_t pixel = ((rgb >> 16) & 0xff) | (rgb & 0xff00) | ((rgb & 0xff) << 16);
    for (int i = 0; i < screen->width * screen->height; ++i)
        pixels[i] = pixel;
    rfbMarkRectAsModified(screen, 0, 0, screen->width, screen->height);
}

static int fromHex(const char* hex, char* out, int capacity)
{
    int n = 0;
    for (; hex[0] && hex[1] && n < capacity; hex += 2) {
        unsigned byte;
        if (sscanf(hex, "%2x", &byte) != 1)
            break;
        out[n++] = (char)byte;
    }
    return n;
}

static void command(char* line)
{
    static char text[1 << 20];
    if (strncmp(line, "cut ", 4) == 0) {
        const int length = fromHex(line + 4, text, (int)sizeof text - 1);
        text[length] = 0;
        rfbSendServerCutTextUTF8(screen, text, length, text, length);
    } else if (strncmp(line, "fill ", 5) == 0) {
        fill((unsigned)strtoul(line + 5, NULL, 16));
    }
}

int main(int argc, char** argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: %s PORT WIDTH HEIGHT FIFO\n", argv[0]);
        return 2;
    }
    const int width = atoi(argv[2]), height = atoi(argv[3]);
    const int commands = open(argv[4], O_RDWR | O_NONBLOCK); /* read-write: no EOF between writers */
    if (commands < 0) {
        perror(argv[4]);
        return 1;
    }
    int fakeArgc = 1;
    screen = rfbGetScreen(&fakeArgc, argv, width, height, 8, 3, 4);
    screen->frameBuffer = calloc((size_t)width * (size_t)height, 4);
    screen->port = atoi(argv[1]);
    screen->ipv6port = 0;
    screen->listenInterface = htonl(INADDR_LOOPBACK);
    screen->alwaysShared = TRUE;
    screen->kbdAddEvent = gotKey;
    screen->ptrAddEvent = gotPointer;
    screen->setXCutText = gotLatin1;
    screen->setXCutTextUTF8 = gotUtf8;
    screen->newClientHook = newClient;
    rfbLogEnable(0);
    fill(0x3366cc);
    rfbInitServer(screen);
    if (screen->listenSock == RFB_INVALID_SOCKET) {
        fprintf(stderr, "cannot listen on port %s\n", argv[1]);
        return 1;
    }
    printf("listening\n");
    fflush(stdout);

    static char pending[(1 << 21) + 2];
    size_t used = 0;
    for (;;) {
        rfbProcessEvents(screen, 20000);
        const ssize_t n = read(commands, pending + used, sizeof pending - 1 - used);
        if (n <= 0)
            continue;
        used += (size_t)n;
        char* newline;
        while ((newline = memchr(pending, '\n', used))) {
            *newline = 0;
            command(pending);
            used -= (size_t)(newline + 1 - pending);
            memmove(pending, newline + 1, used);
        }
        if (used == sizeof pending - 1)
            used = 0; /* a line longer than any command: dropped */
    }
}
