// kwin-input: clicks or presses a key on KWin through its fake-input protocol, as a user would with a
// mouse or keyboard. "kwin-input click X Y BUTTON" (1 left, 2 middle, 3 right) moves the pointer to the
// screen point and clicks; "kwin-input key CODE" presses and releases an evdev key. KWin offers the
// protocol only to clients it trusts (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 and a process it can inspect).
#include "fake-input-client-protocol.h"

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input* input;

static void global(
    void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
        input
            = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, version < 4 ? version : 4);
}

static void globalRemove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener listener = {global, globalRemove};

// KWin reads press and release as one click only when they arrive as separate input frames.
static void send(struct wl_display* display)
{
    wl_display_roundtrip(display);
    usleep(50000);
}

int main(int argc, char** argv)
{
    const int click = argc == 5 && strcmp(argv[1], "click") == 0;
    const int key = argc == 3 && strcmp(argv[1], "key") == 0;
    if (!click && !key) {
        fprintf(stderr, "usage: kwin-input click X Y BUTTON | key CODE\n");
        return 2;
    }
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        perror("kwin-input: connect");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, NULL);
    wl_display_roundtrip(display);
    if (!input) {
        fprintf(stderr, "kwin-input: KWin offers no fake input to this process\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(input, "Tidewell tests", "clicks of a desktop test");
    send(display);
    if (click) {
        static const uint32_t buttons[] = {BTN_LEFT, BTN_MIDDLE, BTN_RIGHT};
        const int button = atoi(argv[4]);
        if (button < 1 || button > 3)
            return 2;
        org_kde_kwin_fake_input_pointer_motion_absolute(
            input, wl_fixed_from_int(atoi(argv[2])), wl_fixed_from_int(atoi(argv[3])));
        send(display);
        org_kde_kwin_fake_input_button(input, buttons[button - 1], WL_POINTER_BUTTON_STATE_PRESSED);
        send(display);
        org_kde_kwin_fake_input_button(input, buttons[button - 1], WL_POINTER_BUTTON_STATE_RELEASED);
    } else {
        org_kde_kwin_fake_input_keyboard_key(input, (uint32_t)atoi(argv[2]), WL_KEYBOARD_KEY_STATE_PRESSED);
        send(display);
        org_kde_kwin_fake_input_keyboard_key(input, (uint32_t)atoi(argv[2]), WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    wl_display_roundtrip(display);
    // Only this side's objects: KWin forgets them when the connection ends.
    wl_proxy_destroy((struct wl_proxy*)input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
