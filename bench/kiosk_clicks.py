#!/usr/bin/env python3
"""Times the kiosk's clicks from outside, as a visitor makes them, on an X display.

    kiosk_clicks.py [--repeat N] [--starts N] PROGRAM ARG...

Starts PROGRAM (the kiosk with its catalogue options) N times (default 3), timing each start from
the spawn until its main window is shown and has answered two pings, then times the clicks of a
visitor's walk through the catalogue REPEAT times (default 7) in the last one. Each click is a
real button press and release through the XTEST extension at a place of the window; the time is
from the press until the kiosk has answered two _NET_WM_PING messages in a row. Qt answers a ping
from its GUI thread, so the first answer comes only once the click's handler has run, the second
after the event loop's next turn, which paints what the handler built. The first ping is sent
3 ms after the release, so that the click is surely taken first: figures under 3 ms read as 3 ms.

The places are those of the kiosk's fixed layout at scale 1. Prints one line per action with the
median, minimum and maximum in milliseconds.
"""
import argparse
import ctypes
import statistics
import subprocess
import sys
import time

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")

Window = ctypes.c_ulong
Atom = ctypes.c_ulong


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", Window), ("message_type", Atom), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
# Qt sends its answer to the root window for StructureNotify (and SubstructureRedirect) listeners.
STRUCTURE_NOTIFY = 1 << 17

x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = Atom
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSelectInput.argtypes = [ctypes.c_void_p, Window, ctypes.c_long]
x11.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long,
                           ctypes.POINTER(XEvent)]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int,
                                      ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(Window)]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                      ctypes.c_ulong]

# Places in the window (x, y) at scale 1.
GENRE_TAB = (52, 123)
PHONES_TAB = (148, 123)
GAMES_TAB = (948, 124)
MENU_ITEM = [(95, 152 + 23 * i) for i in range(20)]  # genres or makers, top to bottom
SECOND_MAKER = MENU_ITEM[1]
FIRST_MODEL = (26, 209)  # the second maker's first model, in the list that opens below it
CHANGE_PHONE = (87, 247)
FIRST_CARD_DETAILS = (552, 224)
SECOND_CARD_DETAILS = (552, 334)
FIRST_CARD_PICTURE = (264, 201)  # near white on a card, the page's yellow without cards
GAME_PAGE_BUY = (619, 646)  # the game page's purchase button


TITLE = "Игры для мобильных телефонов"


def shown_window():
    """The kiosk's main window once it is mapped, else None."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", TITLE],
                           capture_output=True, text=True).stdout.split()
    return int(found[0]) if found else None


class Kiosk:
    def __init__(self, window):
        self.dpy = x11.XOpenDisplay(None)
        if not self.dpy:
            sys.exit("kiosk_clicks.py: cannot open the display")
        self.window = window
        self.root = x11.XDefaultRootWindow(self.dpy)
        self.protocols = x11.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        self.ping_atom = x11.XInternAtom(self.dpy, b"_NET_WM_PING", 0)
        x11.XSelectInput(self.dpy, self.root, STRUCTURE_NOTIFY)
        self.stamp = 1

    def origin(self):
        x, y, child = ctypes.c_int(), ctypes.c_int(), Window()
        x11.XTranslateCoordinates(self.dpy, self.window, self.root, 0, 0, ctypes.byref(x),
                                  ctypes.byref(y), ctypes.byref(child))
        return x.value, y.value

    def ping(self):
        self.stamp += 1
        event = XEvent()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = self.window
        event.xclient.message_type = self.protocols
        event.xclient.format = 32
        event.xclient.l[0] = self.ping_atom
        event.xclient.l[1] = self.stamp
        event.xclient.l[2] = self.window
        x11.XSendEvent(self.dpy, self.window, 0, 0, ctypes.byref(event))
        x11.XFlush(self.dpy)
        reply = XEvent()
        while True:
            x11.XNextEvent(self.dpy, ctypes.byref(reply))
            if (reply.type == CLIENT_MESSAGE and reply.xclient.l[0] == self.ping_atom
                    and reply.xclient.l[1] == self.stamp):
                return

    def settle(self):
        self.ping()
        self.ping()

    def click(self, place):
        """Clicks `place` and returns the milliseconds until the kiosk is idle again."""
        ox, oy = self.origin()
        xtst.XTestFakeMotionEvent(self.dpy, -1, ox + place[0], oy + place[1], 0)
        x11.XSync(self.dpy, 0)
        self.settle()
        start = time.perf_counter()
        xtst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        xtst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        x11.XFlush(self.dpy)
        time.sleep(0.003)
        self.settle()
        return (time.perf_counter() - start) * 1000

    def white_at(self, place):
        # The probe's image is not freed: XDestroyImage is a macro, and there are ten probes.
        image = x11.XGetImage(self.dpy, self.window, place[0], place[1], 1, 1, 0xFFFFFF, 2)
        pixel = x11.XGetPixel(image, 0, 0)
        return all((pixel >> shift) & 0xFF > 0xD0 for shift in (0, 8, 16))


def start(command):
    """Starts the kiosk; returns the process, its window and the milliseconds until it is idle."""
    begin = time.perf_counter()
    process = subprocess.Popen(command)
    window = None
    while window is None:
        if process.poll() is not None:
            sys.exit(f"kiosk_clicks.py: {command[0]} ended with {process.returncode}")
        time.sleep(0.002)
        window = shown_window()
    kiosk = Kiosk(window)
    kiosk.settle()
    return process, kiosk, (time.perf_counter() - begin) * 1000


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--repeat", type=int, default=7)
    parser.add_argument("--starts", type=int, default=3)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    times = {"StartUp": []}
    for n in range(args.starts):
        process, kiosk, ms = start(args.command)
        times["StartUp"].append(ms)
        if n + 1 < args.starts:
            process.terminate()
            process.wait()

    def timed(name, place):
        times.setdefault(name, []).append(kiosk.click(place))

    def choose_phone(click):
        kiosk.click(PHONES_TAB)
        click("MakerClick", SECOND_MAKER)
        click("ModelClick", FIRST_MODEL)

    # Which of the first ten genres have games for the chosen phone: a card's picture is white.
    choose_phone(lambda name, place: kiosk.click(place))
    kiosk.click(GENRE_TAB)
    with_games, without_games = [], []
    for i in range(10):
        kiosk.click(MENU_ITEM[i])
        (with_games if kiosk.white_at(FIRST_CARD_PICTURE) else without_games).append(i)
    kiosk.click(PHONES_TAB)
    kiosk.click(CHANGE_PHONE)
    if not with_games or not without_games:
        sys.exit("kiosk_clicks.py: the first model has games in all or none of the first genres")

    for r in range(args.repeat):
        kiosk.click(GENRE_TAB)
        timed("GenreClick", MENU_ITEM[r % 2])
        timed("DetailClick", FIRST_CARD_DETAILS)
        timed("BuyClick", GAME_PAGE_BUY)  # without a phone: the purchase asks for one
        timed("GamesTab", GAMES_TAB)
        timed("DetailClick", SECOND_CARD_DETAILS)
        choose_phone(timed)
        kiosk.click(GENRE_TAB)
        timed("GenreClickWithPhone", MENU_ITEM[with_games[r % len(with_games)]])
        timed("GenreClickWithPhoneNoGames", MENU_ITEM[without_games[r % len(without_games)]])
        kiosk.click(MENU_ITEM[with_games[0]])
        timed("DetailClick", FIRST_CARD_DETAILS)
        timed("BuyClick", GAME_PAGE_BUY)  # the purchase page for the chosen phone
        timed("GamesTab", GAMES_TAB)
        kiosk.click(PHONES_TAB)
        timed("ChangePhone", CHANGE_PHONE)

    process.terminate()
    process.wait()
    for name, values in times.items():
        print(f"{name:30s} median {statistics.median(values):8.1f} ms   "
              f"min {min(values):8.1f}   max {max(values):8.1f}   ({len(values)} times)")


if __name__ == "__main__":
    main()
