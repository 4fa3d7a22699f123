// wayland-launcher: a small Wayland window that stands for a launcher (a dock, a file manager) the user
// clicks. It fills the screen, and on each click it asks the compositor for an activation token tied to
// that click and prints it on a line of its own, as a launcher hands one to the program it starts
// (XDG_ACTIVATION_TOKEN). It runs until it is stopped.
#define _GNU_SOURCE // memfd_create
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

// Shows one grey fullscreen window and turns each button press on it into an activation token on
// standard output. main binds the compositor's interfaces into these variables, sets up the window
// and then only dispatches events; the callbacks do the rest on that one thread and share this
// state. A size goes from toplevelConfigure through width and height to draw, which
// surfaceConfigure calls. A press goes from button, which requests the token, to tokenDone, which
// prints it.
static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct wl_seat* seat;
static struct xdg_wm_base* shell;
static struct xdg_activation_v1* activation;
static struct wl_surface* surface;
// Used until the compositor names a size of its own.
static int width = 640, height = 480;

// Runs once for each interface the compositor announces. Of several seats the first is kept. The
// bound versions limit which events can arrive: a seat of version 5 sends the pointer events up to
// axis_discrete, and pointerListener has a handler for each of them.
static void global(
    void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    (void)data, (void)version;
    if (strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 4);
    else if (strcmp(interface, wl_shm_interface.name) == 0)
        shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 5);
    else if (strcmp(interface, xdg_wm_base_interface.name) == 0)
        shell = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
    else if (strcmp(interface, xdg_activation_v1_interface.name) == 0)
        activation = wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1);
}
// Has nothing to do but must exist: libwayland aborts when an event meets an empty listener slot.
// The same holds for the other empty handlers.
static void globalRemove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data, (void)registry, (void)name;
}
static const struct wl_registry_listener registryListener = {global, globalRemove};

// A client that leaves pings unanswered may be treated as hung.
static void ping(void* data, struct xdg_wm_base* base, uint32_t serial)
{
    (void)data, xdg_wm_base_pong(base, serial);
}
static const struct xdg_wm_base_listener shellListener = {ping};

// A plain grey frame of the size the compositor asked for.
static void draw(void)
{
    // Four bytes a pixel: 640 by 480 gives a stride of 2560 and a size of 1228800 bytes.
    const int stride = width * 4, size = stride * height;
    const int fd = memfd_create("wayland-launcher", 0);
    // The file starts empty and must get its length before it is written through the mapping, as
    // touching pages past its end raises SIGBUS.
    if (fd < 0 || ftruncate(fd, size) != 0)
        return;
    void* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return;
    }
    // Sets every byte alike, so red, green and blue are equal, which makes the grey; the fourth
    // byte is ignored in XRGB8888.
    memset(pixels, 0x80, size);
    munmap(pixels, size);
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    struct wl_buffer* buffer
        = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and libwayland has duplicated the descriptor for
    // sending, so both can go here.
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, width, height);
    // Attach and damage are only pending until this commit, which applies them together.
    wl_surface_commit(surface);
}

static void surfaceConfigure(void* data, struct xdg_surface* xdgSurface, uint32_t serial)
{
    (void)data;
    // The acknowledgement has to come before the commit in draw, which is the one that answers
    // this configure.
    xdg_surface_ack_configure(xdgSurface, serial);
    draw();
}
static const struct xdg_surface_listener surfaceListener = {surfaceConfigure};

static void toplevelConfigure(
    void* data, struct xdg_toplevel* toplevel, int32_t w, int32_t h, struct wl_array* states)
{
    (void)data, (void)toplevel, (void)states;
    // Arrives before the surface's own configure, so draw already sees the new size. A zero leaves
    // the choice to the client: 0 by 0 keeps the last size.
    if (w > 0 && h > 0)
        width = w, height = h;
}
// Ignores the request to close, so the window stays until the process ends.
static void toplevelClose(void* data, struct xdg_toplevel* toplevel)
{
    (void)data, (void)toplevel;
}
static const struct xdg_toplevel_listener toplevelListener
    = {.configure = toplevelConfigure, .close = toplevelClose};

static void tokenDone(void* data, struct xdg_activation_token_v1* token, const char* text)
{
    (void)data;
    printf("%s\n", text);
    // Standard output to a pipe is buffered in blocks; without the flush the reader would not get
    // the token while this program runs on.
    fflush(stdout);
    xdg_activation_token_v1_destroy(token);
}
static const struct xdg_activation_token_v1_listener tokenListener = {tokenDone};

static void enter(
    void* d, struct wl_pointer* p, uint32_t s, struct wl_surface* sf, wl_fixed_t x, wl_fixed_t y)
{
    (void)d, (void)p, (void)s, (void)sf, (void)x, (void)y;
}
static void leave(void* d, struct wl_pointer* p, uint32_t s, struct wl_surface* sf)
{
    (void)d, (void)p, (void)s, (void)sf;
}
static void motion(void* d, struct wl_pointer* p, uint32_t t, wl_fixed_t x, wl_fixed_t y)
{
    (void)d, (void)p, (void)t, (void)x, (void)y;
}
static void button(
    void* data, struct wl_pointer* pointer, uint32_t serial, uint32_t time, uint32_t b, uint32_t state)
{
    (void)data, (void)pointer, (void)time, (void)b;
    // Only the press counts, so a click gives one token and not two. Any button will do.
    if (state != WL_POINTER_BUTTON_STATE_PRESSED)
        return;
    struct xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(activation);
    xdg_activation_token_v1_add_listener(token, &tokenListener, NULL);
    // The serial and its seat tie the token to this press, by which a compositor can tell a real
    // click from a program that grabs the focus. They must be set before the commit, which ends
    // the request.
    xdg_activation_token_v1_set_serial(token, serial, seat);
    xdg_activation_token_v1_set_surface(token, surface);
    xdg_activation_token_v1_commit(token);
}
static void axis(void* d, struct wl_pointer* p, uint32_t t, uint32_t a, wl_fixed_t v)
{
    (void)d, (void)p, (void)t, (void)a, (void)v;
}
static void frame(void* d, struct wl_pointer* p)
{
    (void)d, (void)p;
}
static void axisSource(void* d, struct wl_pointer* p, uint32_t s)
{
    (void)d, (void)p, (void)s;
}
static void axisStop(void* d, struct wl_pointer* p, uint32_t t, uint32_t a)
{
    (void)d, (void)p, (void)t, (void)a;
}
static void axisDiscrete(void* d, struct wl_pointer* p, uint32_t a, int32_t v)
{
    (void)d, (void)p, (void)a, (void)v;
}
static const struct wl_pointer_listener pointerListener = {.enter = enter,
    .leave = leave,
    .motion = motion,
    .button = button,
    .axis = axis,
    .frame = frame,
    .axis_source = axisSource,
    .axis_stop = axisStop,
    .axis_discrete = axisDiscrete};

int main(void)
{
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        perror("wayland-launcher: connect");
        return 1;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &registryListener, NULL);
    // Waits until the compositor has handled the registry request, so that each interface it
    // offers has passed through global before the check below.
    wl_display_roundtrip(display);
    if (!compositor || !shm || !seat || !shell || !activation) {
        fprintf(stderr, "wayland-launcher: the compositor lacks a needed interface\n");
        return 1;
    }
    xdg_wm_base_add_listener(shell, &shellListener, NULL);
    wl_pointer_add_listener(wl_seat_get_pointer(seat), &pointerListener, NULL);
    surface = wl_compositor_create_surface(compositor);
    struct xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(shell, surface);
    xdg_surface_add_listener(xdgSurface, &surfaceListener, NULL);
    struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
    xdg_toplevel_add_listener(toplevel, &toplevelListener, NULL);
    xdg_toplevel_set_title(toplevel, "Launcher");
    xdg_toplevel_set_fullscreen(toplevel, NULL);
    // The first commit must carry no buffer: it asks for the first configure, and only after that
    // may draw attach one.
    wl_surface_commit(surface);
    // Each round sends the waiting requests, blocks for events and runs their callbacks. It gives
    // -1 once the connection fails or the compositor has gone.
    while (wl_display_dispatch(display) != -1) { }
    return 0;
}
