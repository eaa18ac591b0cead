#!/usr/bin/python3
"""The game in a real browser: serves the built page on 127.0.0.1 and drives Debian's
Chromium, headless, through its DevTools protocol.

It checks that the page loads and draws a first picture that is not blank; that a touch
on PLAY and then on a group of the board changes the score (read through the page's
state dump, the headless runner's `dump`); that a second tab is refused while the first
plays on; that a reload continues the saved board with the same stars and score; that
the game starts offline from the service worker; that the first visit downloads at most
6 MB; that a damaged save is kept aside and told; and it takes screenshots at a phone's
viewport (390 x 844 at pixel ratio 3) and at 1280 x 720, and plays a level to its end.
It prints the figures it measured (the first visit's download, compressed as served; the
first picture after navigation; the longest frame) and can write them to a file.

    web_test.py --site build/web/site [--chromium PATH] [--shots DIR] [--figures FILE]

Exit status 0 when every check passed; 77 (skipped) only when GLIMMER_WEB_TEST=skip asks
for it; 1 otherwise, naming what failed.
"""
import argparse
import base64
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

SKIP = 77
# Where a failed wait leaves the page's picture ("" for nowhere).
FAILURE_SHOT = ""


def fail(message):
    print("web test: FAILED: " + message, flush=True)
    sys.exit(1)


def note(message):
    print("web test: " + message, flush=True)


try:
    import websocket  # Debian's python3-websocket
except ImportError:
    if os.environ.get("GLIMMER_WEB_TEST") == "skip":
        print("web test: skipped (python3-websocket is missing and GLIMMER_WEB_TEST=skip)")
        sys.exit(SKIP)
    fail("python3-websocket is missing (bash scripts/web.sh installs it)")


# [SECTION] Pictures: the screenshots are PNG; a few lines decode them for the checks.


def decode_png(data):
    """(width, height, rows of RGB(A) bytes, bytes a pixel) of an 8-bit RGB or RGBA PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, kind = 8, b"", 0, 0, 0
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos : pos + 8])
        body = data[pos + 8 : pos + 8 + length]
        pos += 12 + length
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
            if depth != 8 or kind not in (2, 6):
                raise ValueError("unexpected PNG kind")
        elif tag == b"IDAT":
            idat += body
        elif tag == b"IEND":
            break
    bpp = 4 if kind == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, rows, bpp


def picture_variety(png):
    """How many distinct colours a coarse grid of the picture's pixels holds."""
    width, height, rows, bpp = decode_png(png)
    colours = set()
    for gy in range(40):
        row = rows[min(height - 1, gy * height // 40)]
        for gx in range(24):
            x = min(width - 1, gx * width // 24)
            colours.add(bytes(row[x * bpp : x * bpp + 3]))
    return len(colours)


# [SECTION] The browser and its DevTools protocol


# What the browser answers when a page's context went away under a call (a navigation).
NAVIGATED = ("Inspected target navigated or closed", "Cannot find context with specified id", "Execution context was destroyed")


class Navigated(Exception):
    pass


class DevTools:
    """One connection to the browser; pages are sessions on it."""

    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []

    def call(self, method, params=None, session=None, timeout=60):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        deadline = time.time() + timeout
        while True:
            self.ws.settimeout(max(0.1, deadline - time.time()))
            try:
                reply = json.loads(self.ws.recv())
            except websocket.WebSocketTimeoutException:
                fail("%s: no answer from the browser in %d s" % (method, timeout))
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    text = reply["error"].get("message", "")
                    if any(p in text for p in NAVIGATED):
                        raise Navigated(text)
                    fail("%s: %s" % (method, text))
                return reply.get("result", {})
            self.events.append(reply)

    def drain(self):
        """Reads the events that came meanwhile."""
        self.ws.settimeout(0.05)
        try:
            while True:
                self.events.append(json.loads(self.ws.recv()))
        except (websocket.WebSocketTimeoutException, BlockingIOError):
            pass


class Tab:
    def __init__(self, tools, width, height, ratio, touch):
        self.tools = tools
        target = tools.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.target = target
        self.session = tools.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.touch = touch
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call(
            "Emulation.setDeviceMetricsOverride",
            {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": touch},
        )
        if touch:
            self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def call(self, method, params=None, timeout=60):
        return self.tools.call(method, params, self.session, timeout)

    def eval(self, expression, timeout=60):
        # A page that is navigating answers in its next context.
        for attempt in range(20):
            try:
                result = self.call(
                    "Runtime.evaluate",
                    {"expression": expression, "returnByValue": True, "awaitPromise": True},
                    timeout,
                )
                break
            except Navigated as e:
                if attempt == 19:
                    fail("the page kept navigating: %s" % e)
                time.sleep(0.25)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            thrown = details.get("exception", {}).get("description") or details.get("text")
            fail("the page threw on %r: %s" % (expression, thrown))
        return result["result"].get("value")

    def wait_for(self, expression, what, timeout=60):
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = self.eval(expression)
            if value:
                return value
            time.sleep(0.1)
        self.tools.drain()
        console = [
            " ".join(str(a.get("value", a.get("description", ""))) for a in e["params"].get("args", []))
            for e in self.tools.events
            if e.get("method") == "Runtime.consoleAPICalled" and e.get("sessionId") == self.session
        ]
        shown = self.eval(
            "JSON.stringify(window.glimmerPage && {state: glimmerPage.state, why: document.getElementById('why').textContent})"
        )
        if FAILURE_SHOT:
            with open(FAILURE_SHOT, "wb") as f:
                f.write(self.screenshot())
        state = self.eval("window.glimmerPage && glimmerPage.dump ? glimmerPage.dump() : null")
        windows = state["windows_visible"] if state else None
        fail(
            "%s did not happen within %d s (page: %s; windows: %s; console: %s)"
            % (what, timeout, shown, windows, " | ".join(console[-15:]))
        )

    def navigate(self, url):
        self.call("Page.navigate", {"url": url})

    def reload(self):
        self.call("Page.reload", {"ignoreCache": False})

    def state(self):
        return self.eval("glimmerPage.dump()")

    def widget(self, name):
        return self.eval("glimmerPage.widgetPoint(%s)" % json.dumps(name))

    def cell(self, x, y):
        return self.eval("glimmerPage.cellPoint(%d, %d)" % (x, y))

    def tap(self, x, y):
        if self.touch:
            self.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
            time.sleep(0.05)
            self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        else:
            # A mouse comes to the point before it presses there.
            self.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
            time.sleep(0.05)
            for kind in ("mousePressed", "mouseReleased"):
                self.call(
                    "Input.dispatchMouseEvent",
                    {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1},
                )
                time.sleep(0.05)

    def screenshot(self):
        return base64.b64decode(self.call("Page.captureScreenshot", {"format": "png"})["data"])

    def close(self):
        self.tools.call("Target.closeTarget", {"targetId": self.target})


# [SECTION] The checks


def find_group(stars):
    """A cell of a group of two or more touching stars of one colour, or None."""
    colour = {(s[0], s[1]): s[2] for s in stars}
    for (x, y), c in sorted(colour.items()):
        if colour.get((x + 1, y)) == c or colour.get((x, y + 1)) == c:
            return x, y
    return None


def largest_group(stars):
    """A cell of the largest group of the board (the fewest taps to the level's end)."""
    colour = {(s[0], s[1]): s[2] for s in stars}
    seen, best, best_size = set(), None, 1
    for start in sorted(colour):
        if start in seen:
            continue
        group, todo = [], [start]
        seen.add(start)
        while todo:
            x, y = todo.pop()
            group.append((x, y))
            for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if n not in seen and colour.get(n) == colour[start]:
                    seen.add(n)
                    todo.append(n)
        if len(group) > best_size:
            best, best_size = start, len(group)
    return best


LEVEL_OVER = ("UI_Fight_Pass", "UI_Fight_Fail")


def play_to_the_end(tab, timeout=240):
    """Plays the board's largest group until no group is left; answers the frames' figures
    from the last tap through the end-of-level clearing to the level's window."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        state = tab.state()
        board = state["board"]
        if board and board["input_open"]:
            cell = largest_group(board["stars"])
            if cell is None:
                time.sleep(0.3)
                continue
            tab.eval("glimmerPage.resetFrameStats()")
            point = tab.cell(*cell)
            tab.tap(point["x"], point["y"])
            stars = board["stars"]
            while time.time() < deadline:
                time.sleep(0.3)
                state = tab.state()
                if any(w in state["windows_visible"] for w in LEVEL_OVER):
                    return tab.eval("glimmerPage.frameStats()"), state
                board = state["board"]
                if board and board["input_open"] and board["stars"] != stars:
                    break
        else:
            time.sleep(0.3)
    fail("the level did not end within %d s" % timeout)


def score(state):
    p = state and state.get("player")
    return (p["cur_grade"], p["carried_grade"]) if p else None


def start_server(site):
    here = os.path.dirname(os.path.abspath(__file__))
    serve = os.path.join(here, "..", "..", "desktop", "web", "serve.py")
    server = subprocess.Popen(
        [sys.executable, serve, "--host", "127.0.0.1", "--port", "0", "--quiet", "--count", site],
        stdout=subprocess.PIPE,
        text=True,
    )
    line = server.stdout.readline()
    if "http://" not in line:
        server.kill()
        fail("the server did not start: %r" % line)
    # What the server sends, added up as it goes.
    server.sent = [0]

    def read():
        for text in server.stdout:
            parts = text.split()
            if len(parts) >= 2 and parts[0] == "sent":
                server.sent[0] += int(parts[1])

    threading.Thread(target=read, daemon=True).start()
    return server, line.split("http://", 1)[1].split("/", 1)[0]


def start_browser(chromium, profile):
    browser = subprocess.Popen(
        [
            chromium,
            "--headless=new",
            "--no-sandbox",
            "--use-angle=swiftshader",
            "--enable-unsafe-swiftshader",
            "--remote-debugging-port=0",
            "--remote-debugging-address=127.0.0.1",
            "--user-data-dir=" + profile,
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--autoplay-policy=user-gesture-required",
            "about:blank",
        ],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    port_file = os.path.join(profile, "DevToolsActivePort")
    deadline = time.time() + 60
    while time.time() < deadline:
        if os.path.exists(port_file):
            lines = open(port_file).read().split()
            if len(lines) >= 2:
                return browser, "ws://127.0.0.1:%s%s" % (lines[0], lines[1])
        if browser.poll() is not None:
            fail("Chromium ended at once (status %s)" % browser.returncode)
        time.sleep(0.1)
    browser.kill()
    fail("Chromium opened no DevTools port within 60 s")


def wait_board(tab, what):
    return tab.wait_for(
        "(function(){var s = glimmerPage.dump();"
        " return s && s.board && s.board.input_open && s.board.stars.length > 0;})()",
        what,
    )


# The windows the menu may show over itself, and the button that answers each: the
# daily reward is claimed (a save), the reward shown is taken, a question is declined.
FRONT_WINDOWS = {"UI_Main_Register": "Bt_Get", "UI_CommonRewardTips": "Bt_Sure", "UI_Com_Sure": "Bt_Close"}


def clear_front(tab, timeout=30):
    """Answers the windows in front of the menu until the menu stands alone."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        shown = [w for w in tab.state()["windows_visible"] if w in FRONT_WINDOWS]
        if not shown:
            return
        button = tab.widget(FRONT_WINDOWS[shown[-1]])
        if button:
            tab.tap(button["x"], button["y"])
        time.sleep(0.7)
    fail("the windows in front of the menu did not go: %s" % tab.state()["windows_visible"])


def play(tab, what):
    """PLAY on the menu, answering what it asks, until the board takes taps."""
    clear_front(tab)
    button = tab.widget("Bt_StarGame")
    if not button:
        fail("no PLAY button on the menu (%s)" % what)
    tab.tap(button["x"], button["y"])
    # A game in progress is asked about: it goes on ("Contuine").
    deadline = time.time() + 20
    while time.time() < deadline:
        state = tab.state()
        if state["board"] and state["board"]["input_open"]:
            break
        if "UI_Com_Sure" in state["windows_visible"]:
            go_on = tab.widget("Bt_Sure2")
            if go_on:
                tab.tap(go_on["x"], go_on["y"])
        time.sleep(0.5)
    wait_board(tab, what)


def settle(tab, what, timeout=30):
    """The state once the board takes taps and the score has stopped counting up (its
    points fly to the score star by star)."""
    deadline = time.time() + timeout
    last = None
    while time.time() < deadline:
        state = tab.state()
        now = (score(state), state["board"] and state["board"]["input_open"])
        if now == last and now[1]:
            return state
        last = now
        time.sleep(1.0)
    fail("%s: the board did not settle within %d s" % (what, timeout))


# Cuts the save in IndexedDB short (600 bytes of a record, no marker) and removes its backup.
IDB_DAMAGE = """new Promise(function(resolve, reject) {
  var open = indexedDB.open("glimmer", 1);
  open.onerror = function() { reject(open.error); };
  open.onsuccess = function() {
    var tx = open.result.transaction("files", "readwrite");
    var files = tx.objectStore("files");
    files.put(new Uint8Array(600).fill(7).buffer, "PlayerData.db");
    files.delete("PlayerData.db.backup");
    tx.oncomplete = function() { open.result.close(); resolve(true); };
    tx.onerror = function() { reject(tx.error); };
  };
})"""
# The name of a damaged save's copy kept in IndexedDB, or null.
IDB_KEYS_ASIDE = """new Promise(function(resolve, reject) {
  var open = indexedDB.open("glimmer", 1);
  open.onerror = function() { reject(open.error); };
  open.onsuccess = function() {
    var keys = open.result.transaction("files").objectStore("files").getAllKeys();
    keys.onsuccess = function() {
      open.result.close();
      resolve(keys.result.filter(function(k) { return String(k).indexOf("PlayerData.db.damaged-") === 0; })[0] || null);
    };
    keys.onerror = function() { reject(keys.error); };
  };
})"""


def settle_menu(tab, what):
    tab.wait_for(
        "(function(){var s = glimmerPage.dump(); return s && s.layouts && s.layouts.MainLayout;})()", what
    )
    return tab.state()


def run(args):
    figures = {}
    server, address = start_server(args.site)
    profile = tempfile.mkdtemp(prefix="glimmer-web-test-")
    browser = None
    try:
        browser, endpoint = start_browser(args.chromium, profile)
        tools = DevTools(endpoint)
        url = "http://%s/" % address

        # The first visit, on a phone.
        phone = Tab(tools, 390, 844, 3, touch=True)
        phone.navigate(url)
        phone.wait_for("window.glimmerPage && glimmerPage.firstPictureMs", "the first picture")
        page = phone.eval("JSON.stringify(glimmerPage)")
        page = json.loads(page)
        figures["first_picture_ms"] = round(page["firstPictureMs"])
        figures["downloads_done_ms"] = round(page["downloadedMs"])
        # The first visit is whole once the service worker keeps the game for offline play.
        phone.wait_for(
            "navigator.serviceWorker.ready.then(function(r) { return !!r.active && r.active.state === 'activated'; })",
            "the service worker's activation",
        )
        time.sleep(0.5)
        transferred = server.sent[0]
        figures["first_visit_bytes"] = transferred
        note("first picture %d ms after navigation; first visit downloaded %.2f MB" % (figures["first_picture_ms"], transferred / 1e6))
        if transferred > 6 * 1024 * 1024:
            fail("the first visit downloaded %d bytes, more than 6 MB" % transferred)
        # The menu stands (the login is done at once) and is drawn.
        phone.wait_for(
            "(function(){var s = glimmerPage.dump(); return s && s.layouts && s.layouts.MainLayout;})()",
            "the main menu",
        )
        time.sleep(1.5)  # the menu's entrance animations
        shot = phone.screenshot()
        variety = picture_variety(shot)
        if variety < 20:
            fail("the first picture looks blank (%d colours)" % variety)
        keep(args, "first-picture-390x844@3.png", shot)

        # PLAY, then a group of the board.
        clear_front(phone)
        time.sleep(0.5)
        keep(args, "menu-390x844@3.png", phone.screenshot())
        # The browser's Back is the game's: on the bare menu it asks whether to quit, and a
        # second Back answers "No".
        phone.eval("history.back(), true")
        phone.wait_for(
            "glimmerPage.dump().windows_visible.indexOf('UI_Com_Sure') >= 0", "the quit question after the browser's Back"
        )
        time.sleep(0.5)
        phone.eval("history.back(), true")
        phone.wait_for(
            "glimmerPage.dump().windows_visible.indexOf('UI_Com_Sure') < 0", "the quit question answered by a second Back"
        )
        if not phone.eval("location.pathname === '/'"):
            fail("the browser's Back left the page")
        # The privacy line opens the shipped page in a new tab.
        privacy = phone.widget("Text_Privacy")
        phone.tap(privacy["x"], privacy["y"])
        deadline = time.time() + 20
        opened = None
        while time.time() < deadline and not opened:
            targets = tools.call("Target.getTargets")["targetInfos"]
            opened = next((t for t in targets if t["url"].endswith("/pages/res/privacy.html")), None)
            time.sleep(0.3)
        if not opened:
            fail("the privacy line opened no tab with the privacy page")
        tools.call("Target.closeTarget", {"targetId": opened["targetId"]})
        phone.call("Page.bringToFront")
        phone.wait_for("document.visibilityState === 'visible'", "the game's tab in front again")
        play(phone, "the board after PLAY")
        before = phone.state()
        group = find_group(before["board"]["stars"])
        if not group:
            fail("the board holds no group")
        cell = phone.cell(group[0], group[1])
        phone.tap(cell["x"], cell["y"])
        phone.wait_for(
            "glimmerPage.dump().player.cur_grade > %d" % before["player"]["cur_grade"],
            "a higher score after the tap on a group",
        )
        after = settle(phone, "the board after the tap")
        if after["board"]["stars"] == before["board"]["stars"]:
            fail("the stars did not change after the tap on a group")
        note("the tap on (%d, %d) scored %d" % (group[0], group[1], after["player"]["cur_grade"] - before["player"]["cur_grade"]))
        keep(args, "board-390x844@3.png", phone.screenshot())
        stats = phone.eval("glimmerPage.frameStats()")
        figures["phone_frames"] = stats["frames"]
        figures["phone_mean_frame_ms"] = stats["mean_ms"]
        figures["phone_p95_frame_ms"] = stats["p95_ms"]
        figures["phone_longest_frame_ms"] = stats["longest_ms"]

        # A second tab is refused, touches nothing, and the first plays on.
        second = Tab(tools, 390, 844, 3, touch=True)
        second.navigate(url)
        second.wait_for("window.glimmerPage && glimmerPage.state === 'elsewhere'", "the second tab's refusal")
        time.sleep(0.5)
        if second.eval("!!(window.Module && Module._glimmer_state)"):
            fail("the second tab started a game")
        if not second.eval("document.getElementById('elsewhere').hidden === false"):
            fail("the second tab does not say that the game is open in another tab")
        keep(args, "second-tab-390x844@3.png", second.screenshot())
        # Back to the first tab (a tab out of sight runs no frames): it plays on.
        phone.call("Page.bringToFront")
        phone.wait_for("document.visibilityState === 'visible'", "the first tab in front again")
        wait_board(phone, "the first tab's board after the second tab")
        played = phone.state()
        group = find_group(played["board"]["stars"])
        if group:
            cell = phone.cell(group[0], group[1])
            phone.tap(cell["x"], cell["y"])
            phone.wait_for(
                "glimmerPage.dump().player.cur_grade > %d" % played["player"]["cur_grade"],
                "a score from the first tab while the second waits",
            )
        second.close()

        # A reload continues the saved board: the page's hiding saves it.
        kept = settle(phone, "the board before the reload")
        phone.eval("window.beforeReload = true")
        phone.reload()
        phone.wait_for(
            "!window.beforeReload && window.glimmerPage && glimmerPage.firstPictureMs", "the first picture after the reload"
        )
        phone.wait_for(
            "(function(){var s = glimmerPage.dump(); return s && s.layouts && s.layouts.MainLayout;})()",
            "the menu after the reload",
        )
        reloaded = phone.state()
        saved = reloaded["player"]
        if saved["level"] != kept["player"]["level"] or saved["cur_grade"] != kept["player"]["cur_grade"]:
            fail("the reload lost the score: %s before, %s after" % (score(kept), score(reloaded)))
        snapshot = sorted(tuple(s) for s in saved["snapshot"])
        stars = sorted(tuple(s) for s in kept["board"]["stars"])
        if snapshot != stars:
            fail("the reload did not keep the board (%d stars before, %d saved)" % (len(stars), len(snapshot)))
        time.sleep(1.0)
        play(phone, "the continued board")
        continued = settle(phone, "the continued board")
        if sorted(tuple(s) for s in continued["board"]["stars"]) != stars:
            fail("the continued board differs from the one before the reload")
        if score(continued) != score(kept):
            fail("the continued game's score %s differs from %s" % (score(continued), score(kept)))
        note("the reload continued the board of %d stars at score %d" % (len(stars), kept["player"]["cur_grade"]))

        # Offline after the first visit: the service worker serves the whole game.
        sent = server.sent[0]
        phone.call("Network.enable")
        phone.call(
            "Network.emulateNetworkConditions",
            {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1},
        )
        phone.eval("window.beforeReload = true")
        phone.reload()
        phone.wait_for(
            "!window.beforeReload && window.glimmerPage && glimmerPage.firstPictureMs", "the first picture offline"
        )
        offline = settle_menu(phone, "the menu offline")
        if score(offline) != score(continued):
            fail("offline, the game shows the score %s instead of %s" % (score(offline), score(continued)))
        if server.sent[0] != sent:
            fail("the page reached the server while offline")
        note("offline, the game started from the service worker's files")
        phone.call(
            "Network.emulateNetworkConditions",
            {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1},
        )
        phone.close()

        # A laptop's window.
        laptop = Tab(tools, 1280, 720, 1, touch=False)
        laptop.navigate(url)
        laptop.wait_for("window.glimmerPage && glimmerPage.firstPictureMs", "the first picture at 1280 x 720")
        laptop.wait_for(
            "(function(){var s = glimmerPage.dump(); return s && s.layouts && s.layouts.MainLayout;})()",
            "the menu at 1280 x 720",
        )
        time.sleep(1.5)
        keep(args, "menu-1280x720.png", laptop.screenshot())
        clear_front(laptop)
        play(laptop, "the board at 1280 x 720")
        time.sleep(1.0)
        keep(args, "board-1280x720.png", laptop.screenshot())
        # The level played to its end: the frames of its last tap and the clearing.
        clearing, over = play_to_the_end(laptop)
        figures["clearing_frames"] = clearing["frames"]
        figures["clearing_mean_ms"] = clearing["mean_ms"]
        figures["clearing_p95_ms"] = clearing["p95_ms"]
        figures["clearing_longest_ms"] = clearing["longest_ms"]
        figures["clearing_slow_frames"] = clearing["slow_frames"]
        note(
            "the level ended at score %d; its clearing ran %d frames, mean %.2f ms, 95%% %.2f ms, longest %.2f ms"
            % (over["player"]["total"], clearing["frames"], clearing["mean_ms"], clearing["p95_ms"], clearing["longest_ms"])
        )
        time.sleep(1.0)
        keep(args, "level-over-1280x720.png", laptop.screenshot())
        laptop.close()

        # The one-board game in a laptop's page: it takes the whole page, a group's tap
        # scores and Ctrl+Z takes it back.
        classic = Tab(tools, 1280, 720, 1, touch=False)
        classic.navigate(url)
        classic.wait_for("window.glimmerPage && glimmerPage.firstPictureMs", "the first picture for the one-board game")
        classic.wait_for(
            "(function(){var s = glimmerPage.dump(); return s && s.layouts && s.layouts.MainLayout;})()",
            "the menu for the one-board game",
        )
        time.sleep(1.0)
        clear_front(classic)
        entry = classic.widget("Bt_Classic")
        if not entry:
            fail("no Classic button on the menu")
        classic.tap(entry["x"], entry["y"])
        classic.wait_for("glimmerPage.dump().windows_visible.indexOf('UI_Classic_Choices') >= 0", "the one-board choices")
        time.sleep(0.5)
        button = classic.widget("Bt_Play")
        classic.tap(button["x"], button["y"])
        classic.wait_for(
            "(function(){var b = glimmerPage.dump().board; return b && b.mode === 'classic' && b.input_open;})()",
            "the one-board game's board",
        )
        time.sleep(0.5)
        board = classic.state()["board"]
        if board["rect"][2] <= 640:
            fail("the one-board game kept the phone's frame in a wide page (board %s)" % board["rect"])
        cell = find_group(board["stars"])
        point = classic.cell(cell[0], cell[1])
        classic.tap(point["x"], point["y"])
        classic.wait_for("glimmerPage.dump().board.score > 0", "a group's points in the one-board game")
        time.sleep(1.0)
        keep(args, "classic-1280x720.png", classic.screenshot())
        # The Control key goes down first, as a keyboard sends it.
        keys = [
            ("rawKeyDown", "Control", "ControlLeft", 17),
            ("rawKeyDown", "z", "KeyZ", 90),
            ("keyUp", "z", "KeyZ", 90),
            ("keyUp", "Control", "ControlLeft", 17),
        ]
        for kind, key, code, number in keys:
            classic.call(
                "Input.dispatchKeyEvent",
                {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": number, "modifiers": 2},
            )
            time.sleep(0.05)
        classic.wait_for("glimmerPage.dump().board.score === 0", "Ctrl+Z taking the group back")
        note("the one-board game took the whole page (board %d units wide) and undid a group" % board["rect"][2])
        classic.close()

        # A damaged save is kept aside and the player told, by the desktop's own code: the
        # record is cut short in IndexedDB (from a page of the site that runs no game) and
        # the backup taken away.
        tool = Tab(tools, 800, 600, 1, touch=False)
        tool.navigate(url + "build.json")
        tool.wait_for("document.readyState === 'complete'", "a page of the site without the game")
        tool.eval(IDB_DAMAGE)
        tool.navigate(url)
        tool.wait_for("window.glimmerPage && glimmerPage.firstPictureMs", "the first picture over a damaged save")
        notice = tool.wait_for(
            "(function(){var s = glimmerPage.dump(); return s && s.save_notice;})()", "the notice of the damaged save"
        )
        kept_aside = tool.wait_for(IDB_KEYS_ASIDE, "the damaged save kept aside in IndexedDB")
        keep(args, "damaged-save-800x600.png", tool.screenshot())
        note("a damaged save was told (%r) and kept aside as %s" % (notice, kept_aside))
        tool.close()
    finally:
        if browser:
            browser.terminate()
            try:
                browser.wait(10)
            except subprocess.TimeoutExpired:
                browser.kill()
        server.terminate()
        server.wait(10)
        shutil.rmtree(profile, ignore_errors=True)
    return figures


def keep(args, name, png):
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
        with open(os.path.join(args.shots, name), "wb") as f:
            f.write(png)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--chromium", default=shutil.which("chromium") or "/usr/bin/chromium")
    parser.add_argument("--shots", default="")
    parser.add_argument("--figures", default="")
    args = parser.parse_args()
    if os.environ.get("GLIMMER_WEB_TEST") == "skip":
        print("web test: skipped (GLIMMER_WEB_TEST=skip)")
        sys.exit(SKIP)
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        fail("%s holds no built page (bash scripts/web.sh --build-only)" % args.site)
    if not os.access(args.chromium, os.X_OK):
        fail("no Chromium at %s (bash scripts/web.sh installs it)" % args.chromium)
    global FAILURE_SHOT
    if args.shots:
        FAILURE_SHOT = os.path.join(args.shots, "failure.png")
    figures = run(args)
    print("web test: figures " + json.dumps(figures, sort_keys=True))
    if args.figures:
        with open(args.figures, "w") as f:
            json.dump(figures, f, indent=2, sort_keys=True)
    print("web test: every check passed")


if __name__ == "__main__":
    main()
