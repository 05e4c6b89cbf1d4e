#!/usr/bin/python3
"""An exported issue in Debian's headless chromium, driven by selenium.

Exports an issue (the sample issue, or a full issue of 12 categories of 60
articles written here) with the build's glimmora, serves the site from
127.0.0.1 and checks every page in the browser:
- no console error or warning, no request outside the site's folder;
- every link, clicked, arrives at the page whose heading its target has;
- at 1280x900 and 390x844: no horizontal scrolling, no text below 12 px, the
  four music buttons on the screen;
- axe-core (the pinned npm package, from a local file) finds no WCAG 2.1 A or
  AA violation;
- pictures: shown at a whole multiple of their size, each block of screen
  pixels the colour of the PCX file's pixel (decoded by Pillow);
- the music: Play starts the first track, its time goes on across three
  links, its length is the rendered file's, Next and Previous go round the
  tracks in the reader's order;
- with JavaScript off: every page loads, its links lead to their pages, each
  page has its audio element.
Writes site-*.png screenshots into --screenshots.
"""

import argparse
import functools
import http.server
import io
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import traceback
from html.parser import HTMLParser

from PIL import Image
from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

WIDE = (1280, 900)
PHONE = (390, 844)
MUSIC_BUTTONS = ["Previous track", "Stop", "Play", "Next track"]
WCAG = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"]

failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what, flush=True)


def check(condition, what):
    if not condition:
        fail(what)
    return condition


# ---- the issue ---------------------------------------------------------


def write_full_issue(folder, sample):
    """Twelve categories of sixty articles (every tenth in two parts): an
    intro category, a show-only one and one of pictures among them."""
    os.makedirs(folder)

    def text(k, a, part):
        line = "Category %d, article %d, part %d: caf\xe9 & <tips> \"codes\" ~ ok" % (k, a, part)
        lines = [("~`" if n % 7 == 0 else "") + line + " %d" % n for n in range(40)]
        return ("\r\n".join(lines) + "\r\n").encode("cp1252")

    cfg = "Full issue\r\n\r\n"
    for k in range(1, 13):
        kind = {2: "$INTRO", 3: "$SHOWONLY", 11: "$PCX"}.get(k, "")
        cfg += "_%dCategory %d\r\n%s\r\nC%d.TXT\r\n\r\n" % (10 + k, k, kind, k)
        with open(os.path.join(folder, "C%d.TXT" % k), "wb") as f:
            f.write(text(k, 0, 1))
        for a in range(1, 61):
            if k == 11:
                cfg += "*\r\nShot %d\r\nSHOT.PCX\r\nNUL\r\n" % a
                continue
            name = "A%d_%d" % (k, a)
            two = a % 10 == 0
            cfg += "*\r\nArticle %d of %d\r\n%s.TXT\r\n%s\r\n" % (
                a, k, name, name + "B.TXT" if two else "NUL")
            with open(os.path.join(folder, name + ".TXT"), "wb") as f:
                f.write(text(k, a, 1))
            if two:
                with open(os.path.join(folder, name + "B.TXT"), "wb") as f:
                    f.write(text(k, a, 2))
        cfg += "\r\n"
    with open(os.path.join(folder, "GLIMMORA.CFG"), "wb") as f:
        f.write((cfg + "$$END$$\r\n").encode("cp1252"))
    shutil.copy(os.path.join(sample, "RACING.PCX"), os.path.join(folder, "SHOT.PCX"))
    for name in ["INTRO.TXT", "NEXT.TXT", "EXIT.TXT", "1.MOD", "2.MOD", "3.MOD"]:
        shutil.copy(os.path.join(sample, name), os.path.join(folder, name))


def picture_files(issue):
    """picture-KK-AA[-2].png -> the PCX file it shows, from the catalogue
    (categories counted in their order, the picture kind "$PCX")."""
    with open(os.path.join(issue, "GLIMMORA.CFG"), "rb") as f:
        lines = f.read().decode("cp1252").split("\r\n")
    pictures, k, kind, i = {}, 0, "", 0
    while i < len(lines):
        line = lines[i]
        if line == "$$END$$":
            break
        if line.startswith("_"):
            k += 1
            kind = lines[i + 1].strip().upper()
            i += 3
            a = 0
            continue
        if line == "*" and kind == "$PCX":
            a += 1
            first, second = lines[i + 2], lines[i + 3]
            pictures["picture-%02d-%02d.png" % (k, a)] = first
            if second.upper() != "NUL":
                pictures["picture-%02d-%02d-2.png" % (k, a)] = second
            i += 4
            continue
        i += 1
    return pictures


def ogg_seconds(path):
    """The length of an Ogg Vorbis file: the last page's granule position
    over the rate of the identification header."""
    with open(path, "rb") as f:
        data = f.read()
    rate = struct.unpack_from("<I", data, data.index(b"\x01vorbis") + 12)[0]
    last = data.rindex(b"OggS")
    granule = struct.unpack_from("<q", data, last + 6)[0]
    return granule / rate


class Headings(HTMLParser):
    """The text of a page's <h1>."""

    def __init__(self):
        super().__init__()
        self.inside, self.text = False, ""

    def handle_starttag(self, tag, attrs):
        if tag == "h1":
            self.inside = True

    def handle_endtag(self, tag):
        if tag == "h1":
            self.inside = False

    def handle_data(self, data):
        if self.inside:
            self.text += data


def heading_of(path):
    parser = Headings()
    with open(path, encoding="utf-8") as f:
        parser.feed(f.read())
    return " ".join(parser.text.split())


# ---- the server and the browser ----------------------------------------


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """A static server as sites are served, with ranges (which a browser
    needs to learn a Vorbis track's length)."""

    def log_message(self, *args):
        pass

    def send_head(self):
        wanted = self.headers.get("Range", "")
        path = self.translate_path(self.path)
        if not wanted.startswith("bytes=") or not os.path.isfile(path):
            return super().send_head()
        size = os.path.getsize(path)
        first, _, last = wanted[6:].split(",")[0].partition("-")
        start = int(first) if first else max(0, size - int(last))
        end = min(int(last), size - 1) if first and last else size - 1
        if start >= size:
            self.send_error(416)
            return None
        f = open(path, "rb")
        f.seek(start)
        self.send_response(206)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Range", "bytes %d-%d/%d" % (start, end, size))
        self.send_header("Content-Length", str(end - start + 1))
        self.send_header("Accept-Ranges", "bytes")
        self.end_headers()
        return io.BytesIO(f.read(end - start + 1))


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_browser(profile, javascript=True):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-extensions",
                "--user-data-dir=" + profile, "--window-size=%d,%d" % WIDE,
                "--mute-audio",
                # The test goes from page to page faster than a person can;
                # the browser would hold back its history calls.
                "--disable-ipc-flooding-protection",
                # Every host but the site's own leads nowhere.
                "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"]:
        options.add_argument(arg)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    if not javascript:
        options.add_experimental_option(
            "prefs", {"profile.managed_default_content_settings.javascript": 2})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    service = Service("/usr/bin/chromedriver")
    driver = webdriver.Chrome(options=options, service=service)
    driver.set_page_load_timeout(60)
    driver.set_script_timeout(60)
    # What the browser asked for before the first page (its own new tab) is not the site's.
    driver.get("about:blank")
    driver.get_log("browser")
    driver.get_log("performance")
    return driver


class Browser:
    def __init__(self, driver, base):
        self.driver, self.base = driver, base

    def url(self, page):
        return self.base + page

    def page_name(self):
        return self.driver.current_url[len(self.base):].split("#")[0] or "index.html"

    def size(self, wh):
        w, h = wh
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": w, "height": h, "deviceScaleFactor": 1, "mobile": w < 600})

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def logs_clean(self, where):
        """Console messages and the requests since the last call."""
        for entry in self.driver.get_log("browser"):
            if entry["level"] in ("WARNING", "SEVERE"):
                fail("%s: console %s: %s" % (where, entry["level"], entry["message"]))
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message.get("method") != "Network.requestWillBeSent":
                continue
            url = message["params"]["request"]["url"]
            if not (url.startswith(self.base) or url.startswith("data:") or
                    url.startswith("blob:") or url == "about:blank"):
                fail("%s: a request outside the site: %s" % (where, url))

    def heading(self):
        return " ".join(self.driver.find_element(By.TAG_NAME, "h1").text.split())


# ---- the checks ----------------------------------------------------------


LAYOUT = """
const doc = document.documentElement;
let smallest = 1e9, smallestText = '';
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
while (walker.nextNode()) {
  const node = walker.currentNode;
  if (!node.textContent.trim()) continue;
  const el = node.parentElement;
  if (!el.getClientRects().length || getComputedStyle(el).visibility === 'hidden') continue;
  if (el.closest('.skip')) continue;  // shown on focus only
  const size = parseFloat(getComputedStyle(el).fontSize);
  if (size < smallest) { smallest = size; smallestText = node.textContent.trim().slice(0, 40); }
}
const buttons = [...document.querySelectorAll('.player button')].map(b => {
  const r = b.getBoundingClientRect();
  return {name: b.getAttribute('aria-label'),
          onScreen: r.width > 0 && r.height > 0 && r.left >= 0 && r.right <= innerWidth &&
                    r.top >= 0 && r.bottom <= innerHeight};
});
return {scrollWidth: doc.scrollWidth, clientWidth: doc.clientWidth, smallest, smallestText, buttons};
"""


def check_layout(b, page, wh, music):
    r = b.js(LAYOUT)
    where = "%s at %dx%d" % (page, wh[0], wh[1])
    check(r["scrollWidth"] <= r["clientWidth"],
          "%s: scrolls sideways (%d > %d)" % (where, r["scrollWidth"], r["clientWidth"]))
    check(r["smallest"] >= 12,
          "%s: text of %s px (\"%s\")" % (where, r["smallest"], r["smallestText"]))
    if music and r["buttons"] is not None:
        names = [x["name"] for x in r["buttons"]]
        check(names == MUSIC_BUTTONS, "%s: the music buttons are %s" % (where, names))
        for x in r["buttons"]:
            check(x["onScreen"], "%s: the button %s is not on the screen" % (where, x["name"]))


def check_axe(b, page, axe_source):
    if not b.js("return typeof axe !== 'undefined';"):
        b.js(axe_source)  # the page was loaded anew, not swapped into the shell
    result = b.driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "axe.run(document, {runOnly: {type: 'tag', values: arguments[0]}})"
        ".then(r => done(r.violations.map(v => v.id + ': ' + v.help + ' ' +"
        " v.nodes.map(n => n.target.join(' ')).slice(0, 3).join(', '))))"
        ".catch(e => done(['axe failed: ' + e]));", WCAG)
    for v in result:
        fail("%s: axe: %s" % (page, v))


def check_picture(b, page, site, issue, pcx_of, pixels=True):
    imgs = b.driver.find_elements(By.CSS_SELECTOR, "figure.picture img")
    png = imgs[0].get_attribute("src").rsplit("/", 1)[-1] if imgs else ""
    if not check(len(imgs) == 1 and png in pcx_of, "%s: no picture of the issue shown" % page):
        return
    b.js("arguments[0].scrollIntoView({block: 'start'})", imgs[0])
    WebDriverWait(b.driver, 10, poll_frequency=0.02).until(lambda d: b.js("return arguments[0].complete", imgs[0]))
    size = b.js("const i = arguments[0], r = i.getBoundingClientRect();"
                "return [i.naturalWidth, i.naturalHeight, r.width, r.height,"
                " getComputedStyle(i).imageRendering];", imgs[0])
    nw, nh, w, h, rendering = size
    reference = Image.open(os.path.join(issue, pcx_of[png])).convert("RGB")
    where = "%s (%s)" % (page, pcx_of[png])
    check((nw, nh) == reference.size, "%s: the PNG is %dx%d, the PCX %dx%d" %
          (where, nw, nh, *reference.size))
    scale = w / nw if nw else 0
    if not check(scale >= 1 and scale == int(scale) and h == nh * scale,
                 "%s: shown at %gx%g, not a whole multiple of %dx%d" % (where, w, h, nw, nh)):
        return
    check(rendering == "pixelated", "%s: image-rendering is %s" % (where, rendering))
    if not pixels:
        return
    # The pixels on the screen: every block of scale x scale the PCX's pixel.
    # The music bar, which stays at the foot of the window, is set aside.
    b.js("document.querySelector('footer.bar').style.position = 'static';")
    shot = Image.open(io.BytesIO(imgs[0].screenshot_as_png)).convert("RGB")
    b.js("document.querySelector('footer.bar').style.position = '';")
    s = int(scale)
    if not check(shot.size[0] >= nw * s and shot.size[1] >= nh * s,
                 "%s: the screenshot is %dx%d" % (where, *shot.size)):
        return
    shown = shot.crop((0, 0, nw * s, nh * s)).resize((nw, nh), Image.NEAREST)
    ref, got = reference.load(), shown.load()
    wrong = [(x, y) for y in range(nh) for x in range(nw) if ref[x, y] != got[x, y]]
    if not check(not wrong, "%s: %d pixels differ from the PCX, first at %s: %s, not %s" % (
            where, len(wrong), wrong[:1], wrong and got[wrong[0]], wrong and ref[wrong[0]])):
        return
    # Each block of the screen is one colour.
    for (x, y) in [(0, 0), (nw - 1, nh - 1), (nw // 2, nh // 2)]:
        block = shot.crop((x * s, y * s, x * s + s, y * s + s))
        check(len(set(block.getdata())) == 1, "%s: the block at %d,%d is not one colour" %
              (where, x, y))


def links_of(b):
    """The page's links to pages of the site, with their targets."""
    return b.js("return [...document.querySelectorAll('a[href]')]"
                ".filter(a => a.getAttribute('href').endsWith('.html'))"
                ".map(a => a.getAttribute('href'));")


def click_link(b, index, href):
    """Clicks the index-th link to an HTML page and waits until its page is there."""
    link = b.driver.find_elements(By.CSS_SELECTOR, "a[href$='.html']")[index]
    b.js("arguments[0].scrollIntoView({block: 'center'})", link)
    b.js("window.__leaving = document.querySelector('main');")
    link.click()
    target = href.split("#")[0]
    WebDriverWait(b.driver, 20, poll_frequency=0.02).until(
        lambda d: b.page_name() == target and b.js(
            "return document.querySelector('main') !== window.__leaving && "
            "document.readyState === 'complete';"))


# Clicks every link of the page to a page of the site, in turn, each time
# waiting for the shell to show the new page, noting where it arrived, and
# going back. A link counts as clickable when it is what the point at its
# centre hits once it is scrolled into view.
FOLLOW_LINKS = """
const done = arguments[arguments.length - 1];
const here = location.href, results = [];
const links = () => document.querySelectorAll('a[href$=".html"]');
function until(test) {
  return new Promise((resolve, reject) => {
    const start = performance.now();
    (function poll() {
      if (test()) resolve();
      else if (performance.now() - start > 10000) reject(new Error('nothing arrived'));
      else setTimeout(poll, 5);
    })();
  });
}
async function follow() {
  const count = links().length;
  for (let i = 0; i < count; i++) {
    const link = links()[i], href = link.getAttribute('href');
    link.scrollIntoView({block: 'center'});
    const r = link.getBoundingClientRect();
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    const clear = !!hit && (hit === link || link.contains(hit));
    const before = document.querySelector('main');
    link.click();
    await until(() => document.querySelector('main') !== before);
    const arrived = document.querySelector('main');
    results.push([href, clear, location.pathname.split('/').pop(),
                  document.querySelector('h1').textContent]);
    history.back();
    await until(() => document.querySelector('main') !== arrived && location.href === here);
  }
}
follow().then(() => done(results), e => done(String(e)));
"""


def go_to(b, page):
    """Into the page through the shell, as a click on a link to it would."""
    b.js("window.__leaving = document.querySelector('main');"
         "const a = document.createElement('a'); a.href = arguments[0];"
         "document.body.append(a); a.click(); a.remove();", page)
    WebDriverWait(b.driver, 20, poll_frequency=0.02).until(
        lambda d: b.page_name() == page and b.js(
            "return document.querySelector('main') !== window.__leaving;"))


def go_back(b, page):
    b.js("window.__leaving = document.querySelector('main');")
    b.driver.back()
    WebDriverWait(b.driver, 20, poll_frequency=0.02).until(
        lambda d: b.page_name() == page and b.js(
            "return document.querySelector('main') !== window.__leaving && "
            "document.readyState === 'complete';"))


def check_full_size(b, page):
    """A click on the picture shows it whole in a dialog, at a whole multiple."""
    link = b.driver.find_element(By.CSS_SELECTOR, "figure.picture a")
    b.js("arguments[0].scrollIntoView({block: 'center'})", link)
    link.click()
    full = "const d = document.querySelector('dialog[open]'); if (!d) return null;" \
           "const i = d.querySelector('img'), r = i.getBoundingClientRect();" \
           "return [i.complete, i.naturalWidth, i.naturalHeight, r.width, r.height, i.alt];"
    try:
        WebDriverWait(b.driver, 10, poll_frequency=0.02).until(lambda d: (b.js(full) or [False])[0])
    except WebDriverException:
        fail("%s: a click on the picture shows no picture" % page)
        return
    _, nw, nh, w, h, alt = b.js(full)
    check(nw > 0 and w % nw == 0 and w * nh == h * nw and w >= nw,
          "%s: the full-size picture is shown at %gx%g for %dx%d" % (page, w, h, nw, nh))
    check(alt == b.js("return document.querySelector('figure.picture img').alt;") and alt,
          "%s: the full-size picture's alt text is \"%s\"" % (page, alt))
    b.driver.find_element(By.CSS_SELECTOR, "dialog[open] button").click()
    check(b.js("return document.querySelector('dialog[open]') === null;"),
          "%s: Close leaves the dialog open" % page)


def check_pages(b, site, issue, pages, heading, axe_source, pcx_of, music):
    """Every page through the shell at both widths, with axe, its pictures
    and every link clicked; then every page loaded on its own."""
    b.size(WIDE)
    b.driver.get(b.url("index.html"))
    b.js(axe_source)  # the shell keeps it from page to page
    for page in pages:
        if page != b.page_name():
            go_to(b, page)
        check(b.heading() == heading[page], "%s: the heading is \"%s\", not \"%s\"" %
              (page, b.heading(), heading[page]))
        check_layout(b, page, WIDE, music)
        check_axe(b, page, axe_source)
        picture = b.driver.find_elements(By.CSS_SELECTOR, "figure.picture")
        if picture:
            check_picture(b, page, site, issue, pcx_of)
            check_full_size(b, page)
        b.size(PHONE)
        check_layout(b, page, PHONE, music)
        if picture:
            check_picture(b, page, site, issue, pcx_of, pixels=False)
        b.size(WIDE)
        try:
            result = b.driver.execute_async_script(FOLLOW_LINKS)
        except WebDriverException as e:
            result = e.msg  # the page went away: a link left the shell
        if not check(isinstance(result, list), "%s: following its links: %s" % (page, result)):
            b.driver.get(b.url(page))
            continue
        for href, clear, arrived, title in result:
            target = href.split("#")[0]
            check(clear, "%s: the link to %s is covered where it is clicked" % (page, href))
            check(arrived == target and " ".join((title or "").split()) == heading[target],
                  "%s: the link to %s arrives at %s \"%s\"" % (page, href, arrived, title))
        b.logs_clean(page)
        done = pages.index(page) + 1
        if done % 100 == 0:
            print("  %d pages" % done, flush=True)
    # Each page loaded by itself, its script starting on it.
    for page in pages:
        b.driver.get(b.url(page))
        check(b.heading() == heading[page], "%s, loaded: the heading is \"%s\"" %
              (page, b.heading()))
        b.logs_clean(page + ", loaded")
    print("%d pages checked in the browser" % len(pages), flush=True)


def check_music(b, site):
    """Play, three links, Next, Previous: one player for the whole visit."""
    b.size(WIDE)
    b.driver.get(b.url("index.html"))
    state = "const a = document.querySelector('.player audio');" \
            "return {src: a.currentSrc.split('/').pop(), time: a.currentTime, paused: a.paused," \
            " duration: a.duration, same: a === window.__player};"
    b.js("window.__player = document.querySelector('.player audio');")
    button = {name: b.driver.find_element(By.CSS_SELECTOR, "button[aria-label='%s']" % name)
              for name in MUSIC_BUTTONS}
    button["Play"].click()
    try:
        WebDriverWait(b.driver, 20, poll_frequency=0.02).until(lambda d: b.js(state)["time"] > 0.5)
    except WebDriverException:
        fail("music: after Play the time stands at %s" % b.js(state))
        return
    first = b.js(state)
    check(first["src"] == "track-1.ogg" and not first["paused"], "music: Play gives %s" % first)
    expected = ogg_seconds(os.path.join(site, "track-1.ogg"))
    check(abs(first["duration"] - expected) < 0.1,
          "music: the track lasts %s s in the browser, %s s in the file" %
          (first["duration"], expected))
    for hops in range(3):
        links = links_of(b)
        # Into the first category, then its first page, then back to the menu.
        click_link(b, 0 if hops < 2 else len(links) - 1, links[0 if hops < 2 else -1])
    time.sleep(0.5)
    after = b.js(state)
    if not check(after["same"] and after["src"] == "track-1.ogg" and not after["paused"] and
                 after["time"] > first["time"],
                 "music: after three links the player is %s (before: %s)" % (after, first)):
        return
    order = []
    for _ in range(3):
        button["Next track"].click()
        WebDriverWait(b.driver, 20, poll_frequency=0.02).until(lambda d: not b.js(state)["paused"])
        order.append(b.js(state)["src"])
    check(order == ["track-2.ogg", "track-3.ogg", "track-1.ogg"], "music: Next track plays %s" % order)
    button["Previous track"].click()
    WebDriverWait(b.driver, 20, poll_frequency=0.02).until(lambda d: b.js(state)["src"] != "track-1.ogg")
    check(b.js(state)["src"] == "track-3.ogg", "music: Previous track from 1 plays %s" %
          b.js(state)["src"])
    button["Stop"].click()
    time.sleep(0.3)
    stopped = b.js(state)
    time.sleep(0.5)
    check(stopped["paused"] and b.js(state)["time"] == stopped["time"],
          "music: after Stop the player is %s" % b.js(state))
    b.logs_clean("music")


def check_first_touch(b):
    """The first click anywhere starts the first track."""
    b.driver.get(b.url("index.html"))
    b.driver.find_element(By.TAG_NAME, "h1").click()
    try:
        WebDriverWait(b.driver, 20, poll_frequency=0.02).until(lambda d: b.js(
            "const a = document.querySelector('.player audio');"
            "return !a.paused && a.currentTime > 0.2;"))
    except WebDriverException:
        fail("music: the first click does not start the music")
    b.logs_clean("first click")


def check_without_script(b, pages, heading, click):
    """Every page loaded with JavaScript off: its heading, its audio player,
    its links. The links of the pages for which click(page) holds are
    clicked; on the others each link's address, as the browser resolves it,
    must be a page of the site (which is loaded in its turn)."""
    for page in pages:
        b.driver.get(b.url(page))
        # One look at the page (the driver's scripts run where the page's do not).
        seen = b.js("""
            const shown = e => !!e && e.getClientRects().length > 0 &&
                               getComputedStyle(e).visibility !== 'hidden';
            const audio = document.querySelectorAll('audio[controls]');
            return {heading: document.querySelector('h1').textContent, audio: audio.length,
                    audioShown: shown(audio[0]),
                    buttonsShown: shown(document.querySelector('.player .controls')),
                    hrefs: [...document.querySelectorAll("a[href$='.html']")].map(a => a.href)};
        """)
        shown_heading = " ".join(seen["heading"].split())
        check(shown_heading == heading[page], "no script, %s: the heading is \"%s\"" %
              (page, shown_heading))
        check(seen["audio"] == 1 and seen["audioShown"],
              "no script, %s: no audio player to be seen" % page)
        check(not seen["buttonsShown"],
              "no script, %s: the music buttons, which need the script, are shown" % page)
        hrefs = seen["hrefs"]
        for i, href in enumerate(hrefs):
            target = href[len(b.base):].split("#")[0] if href.startswith(b.base) else href
            if not click(page):
                check(target in heading, "no script, %s: a link to %s" % (page, href))
                continue
            if i > 0:
                b.driver.back()
                WebDriverWait(b.driver, 20, poll_frequency=0.02).until(
                    lambda d: b.page_name() == page)
            link = b.driver.find_elements(By.CSS_SELECTOR, "a[href$='.html']")[i]
            b.js("arguments[0].scrollIntoView({block: 'center'})", link)
            link.click()
            check(b.page_name() == target and b.heading() == heading.get(target),
                  "no script, %s: the link to %s arrives at %s \"%s\"" %
                  (page, target, b.page_name(), b.heading()))
        b.logs_clean("no script, " + page)
    print("%d pages checked without script" % len(pages), flush=True)


def take_screenshots(b, site, shots):
    os.makedirs(shots, exist_ok=True)
    picture = sorted(p for p in os.listdir(site) if p.startswith("article-11-"))[0]
    article = sorted(p for p in os.listdir(site) if p.startswith("article-01-"))[0]
    for name, page, wh in [("index", "index.html", WIDE), ("article", article, WIDE),
                           ("picture", picture, WIDE), ("phone", "index.html", PHONE)]:
        b.size(wh)
        b.driver.get(b.url(page))
        time.sleep(0.3)
        b.driver.save_screenshot(os.path.join(shots, "site-%s.png" % name))
    b.size(WIDE)
    b.logs_clean("screenshots")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--glimmora", required=True)
    parser.add_argument("--sample", required=True, help="the project's sample issue")
    parser.add_argument("--full", action="store_true", help="a generated issue of 12 x 60")
    parser.add_argument("--axe", required=True, help="axe.min.js")
    parser.add_argument("--screenshots", help="where the site-*.png screenshots go")
    args = parser.parse_args()

    with open(args.axe, encoding="utf-8") as f:
        axe_source = f.read()
    work = tempfile.mkdtemp(prefix="glimmora-browser-")
    server = drivers = None
    try:
        issue = os.path.join(work, "issue")
        if args.full:
            write_full_issue(issue, args.sample)
        else:
            shutil.copytree(args.sample, issue)
        site = os.path.join(work, "site")
        started = time.time()
        run = subprocess.run([args.glimmora, "export", issue, site], capture_output=True,
                             text=True, timeout=600)
        if run.returncode != 0:
            fail("glimmora export gave %d: %s" % (run.returncode, run.stderr))
            return 1
        print("exported in %.1f s: %s" % (time.time() - started, run.stdout.strip()), flush=True)
        pages = sorted(p for p in os.listdir(site) if p.endswith(".html"))
        heading = {p: heading_of(os.path.join(site, p)) for p in pages}
        pcx_of = picture_files(issue)

        server = serve(site)
        base = "http://127.0.0.1:%d/" % server.server_address[1]
        drivers = [start_browser(os.path.join(work, "profile"))]
        b = Browser(drivers[0], base)
        check_music(b, site)
        check_first_touch(b)
        started = time.time()
        check_pages(b, site, issue, pages, heading, axe_source, pcx_of, True)
        print("  in %.0f s" % (time.time() - started), flush=True)
        if args.screenshots:
            take_screenshots(b, site, args.screenshots)

        drivers.append(start_browser(os.path.join(work, "profile-noscript"), javascript=False))
        started = time.time()
        # The full issue's article pages have the same few links each: their
        # addresses are checked, the index's and the categories' are clicked.
        click = (lambda page: not page.startswith("article-")) if args.full else (lambda page: True)
        check_without_script(Browser(drivers[1], base), pages, heading, click)
        print("  in %.0f s" % (time.time() - started), flush=True)
        # Opened from the disk, the pages work as plain pages with the script on.
        disk = Browser(drivers[0], "file://" + site + "/")
        disk.driver.get(disk.url("index.html"))
        click_link(disk, 0, links_of(disk)[0])
        check(disk.heading() == heading[disk.page_name()],
              "from the disk: a link arrives at \"%s\"" % disk.heading())
        disk.logs_clean("from the disk")
    except Exception:
        fail("the test stopped: " + traceback.format_exc())
    finally:
        for d in drivers or []:
            d.quit()
        if server:
            server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
