#!/usr/bin/python3
"""Both programs' web pages in a real browser: headless chromium driven through
selenium, with real pointer and key events, the screen read back from the page's canvas.

Usage: browser_test.py SITE_DIR [unittest options]   (SITE_DIR: build/web/site)
"""
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

SITE = None
BLACK = (0, 0, 0)
HOT_LETTER = (255, 0, 0)  # the menu bar's hot letters
# The editor's screen: the Tools caption, the Tools menu, the file dialog's name line.
TOOLS = (93, 9)
TOOLS_MENU = (120, 60)
# A file dialog's title bar and name line, from its top left corner; the editor's own
# dialogs are at (50, 50), the render's and the sound's for it at these.
DIALOG = (100, 14)
NAME_FIELD = (20, 87)
RENDER_DIALOG_AT = (100, 60)
SOUND_DIALOG_AT = (90, 50)
# The rectangle drawn: its corners, a point of each edge and one inside.
CORNERS = (100, 100, 200, 200)
EDGES = [(150, 100), (100, 150), (150, 200), (200, 150)]
INSIDE = (150, 150)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        handler = functools.partial(QuietHandler, directory=SITE)
        cls.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.base = 'http://127.0.0.1:%d/' % cls.server.server_address[1]

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def setUp(self):
        # A profile of its own: the browser's storage starts empty for every test.
        self.profile = tempfile.mkdtemp(prefix='korvant-browser-')
        options = Options()
        options.binary_location = '/usr/bin/chromium'
        for argument in ['--headless=new', '--no-sandbox', '--disable-gpu',
                         '--user-data-dir=' + self.profile, '--window-size=1000,800',
                         '--force-device-scale-factor=1']:
            options.add_argument(argument)
        # A reload while the drawing is unsaved asks first: the tests answer "leave".
        options.set_capability('unhandledPromptBehavior', 'accept')
        self.driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)

    def tearDown(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def script(self, code, *args):
        return self.driver.execute_script(code, *args)

    def wait_for(self, condition, what, seconds=20):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if condition():
                return
            time.sleep(0.05)
        self.fail('waited %d s for %s; the page says: %s' %
                  (seconds, what, self.script('return document.body.innerText')))

    def pixel(self, x, y):
        return tuple(self.script(
            'return Array.from(document.getElementById("canvas").getContext("2d")'
            '.getImageData(arguments[0], arguments[1], 1, 1).data.slice(0, 3))', x, y))

    def menu_bar_shown(self):
        """The top bar: one colour that is not black along most of row 10, with red
        hot letters in it, and black below."""
        row = self.script(
            'return Array.from(document.getElementById("canvas").getContext("2d")'
            '.getImageData(0, 10, 640, 1).data)')
        colours = [tuple(row[i:i + 3]) for i in range(0, len(row), 4)]
        bar = max(set(colours), key=colours.count)
        return (bar != BLACK and colours.count(bar) > 400 and HOT_LETTER in colours and
                self.pixel(320, 30) == BLACK)

    def load(self, page):
        start = time.monotonic()
        self.driver.get(self.base + page)
        self.wait_for(self.menu_bar_shown, 'the menu bar')
        return time.monotonic() - start

    def place(self, x, y):
        """Where screen pixel (x, y) is in the page's viewport."""
        box = self.script('return document.getElementById("canvas").getBoundingClientRect()'
                          '.toJSON()')
        scale = box['width'] / 640
        return int(box['x'] + (x + 0.5) * scale), int(box['y'] + (y + 0.5) * scale)

    def pointer(self, kind):
        device = PointerInput(interaction.POINTER_TOUCH if kind == 'touch'
                              else interaction.POINTER_MOUSE, kind)
        return ActionBuilder(self.driver, mouse=device)

    def click(self, kind, x, y):
        """A click of the mouse, or a touch's quick tap (no pause at all)."""
        actions = self.pointer(kind)
        actions.pointer_action.move_to_location(*self.place(x, y))
        actions.pointer_action.pointer_down()
        if kind == 'mouse':
            actions.pointer_action.pause(0.03)
        actions.pointer_action.pointer_up()
        actions.perform()

    def drag(self, kind, x1, y1, x2, y2, steps=10):
        actions = self.pointer(kind)
        actions.pointer_action.move_to_location(*self.place(x1, y1))
        actions.pointer_action.pointer_down()
        for step in range(1, steps + 1):
            actions.pointer_action.pause(0.02)
            actions.pointer_action.move_to_location(
                *self.place(x1 + (x2 - x1) * step // steps, y1 + (y2 - y1) * step // steps))
        actions.pointer_action.pointer_up()
        actions.perform()

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def notice(self):
        return self.script('return document.getElementById("notice").textContent')

    def before_the_page(self, code):
        """Runs `code` in every page before its own scripts."""
        self.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': code})

    def download(self, button, name_end):
        """Clicks a button of the page and gives the bytes of the file it downloads."""
        folder = os.path.join(self.profile, 'downloads')
        os.makedirs(folder, exist_ok=True)
        self.driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                                    {'behavior': 'allow', 'downloadPath': folder})
        self.driver.find_element(By.ID, button).click()
        found = []

        def done():
            found[:] = [n for n in os.listdir(folder) if n.endswith(name_end)]
            return bool(found)
        self.wait_for(done, 'the download of *' + name_end)
        with open(os.path.join(folder, found[0]), 'rb') as f:
            return f.read()

    def drive_files(self):
        return self.script('return FS.readdir("/c").filter(n => n !== "." && n !== "..")')


class Editor(Page):
    def dialog_title(self, at=(50, 50)):
        return self.pixel(at[0] + DIALOG[0], at[1] + DIALOG[1])

    def type_name(self, kind, name, at=(50, 50)):
        """Types `name` and Enter in the file dialog at `at`; gives its title's colour."""
        self.wait_for(lambda: self.dialog_title(at) != BLACK, 'the file dialog')
        active = self.dialog_title(at)
        self.click(kind, at[0] + NAME_FIELD[0], at[1] + NAME_FIELD[1])
        time.sleep(0.3)
        self.keys(name)
        time.sleep(0.1)
        self.keys(Keys.ENTER)
        return active

    def choose_name(self, kind, name, taken=True, at=(50, 50)):
        """Types `name` in the file dialog at `at`; `taken`: the dialog closes on it, else
        the program's message comes on top of it (its title bar then looks inactive)."""
        active = self.type_name(kind, name, at)
        if taken:
            self.wait_for(lambda: self.dialog_title(at) == BLACK, 'the file dialog to close')
        else:
            self.wait_for(lambda: self.dialog_title(at) not in (BLACK, active),
                          'a message on top of the file dialog')

    def leaving_asks(self):
        """Whether leaving the page would ask the browser's "leave page?" question."""
        return self.script('var e = new Event("beforeunload", {cancelable: true});'
                           'window.dispatchEvent(e); return e.defaultPrevented')

    def rectangle_shown(self):
        return all(self.pixel(*at) != BLACK for at in EDGES) and self.pixel(*INSIDE) == BLACK

    def draw_rectangle(self, kind, corners=CORNERS):
        self.click(kind, *TOOLS)
        self.wait_for(lambda: self.pixel(*TOOLS_MENU) != BLACK, 'the Tools menu')
        self.keys('r')
        self.wait_for(lambda: self.pixel(*TOOLS_MENU) == BLACK, 'the Tools menu to close')
        self.drag(kind, *corners)

    def menu_item(self, menu_key, item_key):
        self.keys(menu_key)
        time.sleep(0.3)
        self.keys(item_key)

    def save_web1(self, kind):
        self.menu_item('f', 's')
        self.choose_name(kind, 'web1')
        self.wait_for(lambda: 'WEB1.2DE' in [n.upper() for n in self.drive_files()] and
                      self.script('return Module.korvant.storage.pending') == 0,
                      'web1 stored on drive C:')

    def reload_and_open_web1(self, kind):
        self.driver.refresh()
        self.wait_for(self.menu_bar_shown, 'the menu bar after the reload')
        self.assertFalse(self.rectangle_shown(), 'a fresh start shows an empty drawing')
        self.menu_item('f', 'o')
        self.choose_name(kind, 'web1')
        self.wait_for(self.rectangle_shown, 'the rectangle read back from web1')

    def draw_save_reload_open(self, kind):
        seconds = self.load('index.html')
        print('\n%s: the menu bar %.2f s after navigation' % (kind, seconds), file=sys.stderr)
        self.draw_rectangle(kind)
        self.wait_for(self.rectangle_shown, 'the rectangle')
        # The drawing counts as changed once the tool has ended, at the release.
        self.wait_for(self.leaving_asks, 'the leave-page question for the unsaved drawing')
        self.save_web1(kind)
        self.assertFalse(self.leaving_asks(), 'the drawing is saved')
        self.reload_and_open_web1(kind)
        self.assertFalse(self.leaving_asks(), 'the drawing is as opened')

    def test_a_click_that_opens_a_menu_plays_its_sound_once_a_gesture_allowed_it(self):
        self.load('index.html')
        time.sleep(1.5)  # the start-up sound, before any gesture: dropped
        self.assertEqual(self.script('return Module.korvant.sound.heard'), 0)
        self.click('mouse', *TOOLS)
        self.wait_for(lambda: self.pixel(*TOOLS_MENU) != BLACK, 'the Tools menu')
        self.wait_for(lambda: self.script('return Module.korvant.sound.heard') > 0,
                      'samples that are not silent at the audio node', seconds=5)

    def test_a_rectangle_dragged_with_the_mouse_is_saved_and_opened_after_a_reload(self):
        self.draw_save_reload_open('mouse')

    def test_the_same_with_quick_taps_and_a_touch_drag(self):
        self.draw_save_reload_open('touch')

    def test_an_animation_rendered_plays_at_320_by_200_in_the_same_4_3_box(self):
        self.load('index.html')
        self.draw_rectangle('mouse')
        self.wait_for(self.rectangle_shown, 'the rectangle')
        box = self.script('return document.getElementById("canvas").getBoundingClientRect()'
                          '.toJSON()')
        self.menu_item('*', 'r')
        self.choose_name('mouse', 'anim', at=RENDER_DIALOG_AT)
        self.wait_for(lambda: 'ANIM.2DA' in [n.upper() for n in self.drive_files()] and
                      self.menu_bar_shown(), 'the animation rendered')
        self.menu_item('*', 'u')
        active = self.type_name('mouse', 'anim', at=RENDER_DIALOG_AT)
        # The sound's dialog comes on top of the render file's, whose title it covers; no
        # sound goes with the animation, so it is left with Esc.
        self.wait_for(lambda: self.dialog_title(RENDER_DIALOG_AT) != active and
                      self.dialog_title(SOUND_DIALOG_AT) == active, 'the sound file dialog')
        self.keys(Keys.ESCAPE)
        size = 'return [canvas.width, canvas.height]'
        self.wait_for(lambda: self.script(size) == [320, 200], 'the 320 x 200 playback')
        playing = self.script('return canvas.getBoundingClientRect().toJSON()')
        self.assertEqual((playing['width'], playing['height']), (box['width'], box['height']),
                         'the playback fills the 4:3 box the editor had')
        # The rectangle's top edge, at half the width and 200/480 of the height.
        top_edge = ('return Array.from(canvas.getContext("2d").getImageData(75, 36, 1, 12).data)'
                    '.some((v, i) => i % 4 != 3 && v != 0)')
        self.wait_for(lambda: self.script(top_edge), 'the rectangle in the played image')
        self.keys(' ')
        self.wait_for(lambda: self.script(size) == [640, 480] and self.menu_bar_shown(),
                      'the editor back after a key')

    def test_a_save_the_storage_refuses_fails_and_keeps_what_was_stored(self):
        self.load('index.html')
        self.draw_rectangle('mouse')
        self.wait_for(self.rectangle_shown, 'the rectangle')
        self.save_web1('mouse')
        # From now on the browser's storage is full.
        self.script('IDBObjectStore.prototype.put = function () {'
                    '  throw new DOMException("full", "QuotaExceededError"); }')
        second = (300, 250, 400, 350)
        self.draw_rectangle('mouse', second)
        self.wait_for(lambda: self.pixel(350, 250) != BLACK, 'the second rectangle')
        self.menu_item('f', 's')
        self.choose_name('mouse', 'web1', taken=False)
        self.assertTrue(self.leaving_asks(), 'the drawing is not saved')
        self.reload_and_open_web1('mouse')
        self.assertEqual(self.pixel(350, 250), BLACK, 'web1 is as first stored')

    def test_a_file_uploaded_is_on_drive_c_and_one_too_large_is_refused(self):
        self.load('index.html')
        folder = tempfile.mkdtemp(prefix='korvant-upload-')
        try:
            small, large = os.path.join(folder, 'note.txt'), os.path.join(folder, 'huge.bin')
            with open(small, 'w') as f:
                f.write('hello')
            with open(large, 'wb') as f:
                f.truncate(33 * 1024 * 1024)
            upload = self.driver.find_element(By.ID, 'uploadFile')
            upload.send_keys(small)
            self.wait_for(lambda: 'note.txt is on drive C: now' in self.notice(), 'the upload')
            self.assertEqual(self.script('return FS.readFile("/c/note.txt", {encoding: "utf8"})'),
                             'hello')
            self.assertEqual(self.download('download', 'note.txt'), b'hello')
            upload.send_keys(large)
            self.wait_for(lambda: 'huge.bin is not uploaded' in self.notice(), 'the refusal')
            self.assertNotIn('huge.bin', self.drive_files())
            self.driver.refresh()
            self.wait_for(self.menu_bar_shown, 'the menu bar after the reload')
            self.assertIn('note.txt', self.drive_files(), 'the upload was stored')
        finally:
            shutil.rmtree(folder)


    def test_a_screenshot_is_a_png_of_the_screen(self):
        self.load('index.html')
        png = self.download('shot', '.png')
        self.assertEqual(png[:8], b'\x89PNG\r\n\x1a\n')
        self.assertEqual((int.from_bytes(png[16:20], 'big'), int.from_bytes(png[20:24], 'big')),
                         (640, 480))

    def test_a_drag_that_leaves_the_canvas_still_ends(self):
        self.load('index.html')
        self.click('mouse', *TOOLS)
        self.wait_for(lambda: self.pixel(*TOOLS_MENU) != BLACK, 'the Tools menu')
        self.keys('r')
        self.wait_for(lambda: self.pixel(*TOOLS_MENU) == BLACK, 'the Tools menu to close')
        # Released beyond the canvas's right edge: the rectangle ends at the screen's.
        actions = self.pointer('mouse')
        actions.pointer_action.move_to_location(*self.place(500, 100))
        actions.pointer_action.pointer_down()
        right, _ = self.place(639, 0)
        for step in range(1, 11):
            actions.pointer_action.pause(0.02)
            _, y = self.place(0, 100 + 10 * step)
            actions.pointer_action.move_to_location(right + 12 * step, y)
        actions.pointer_action.pointer_up()
        actions.perform()
        self.wait_for(lambda: self.pixel(570, 100) != BLACK and self.pixel(639, 150) != BLACK,
                      'the rectangle to the screen\'s edge')
        self.click('mouse', *TOOLS)
        self.wait_for(lambda: self.pixel(*TOOLS_MENU) != BLACK, 'the Tools menu once more')


class Faults(Page):
    def test_a_browser_without_webassembly_or_storage_is_told(self):
        cases = [
            ('delete window.WebAssembly', 'cannot run WebAssembly', False),
            ('Object.defineProperty(window, "indexedDB", {value: undefined})',
             'drive C: lasts only as long as this tab', True),
        ]
        for code, told, runs in cases:
            with self.subTest(code):
                self.tearDown()
                self.setUp()
                self.before_the_page(code)
                self.driver.get(self.base + 'index.html')
                self.wait_for(lambda: told in self.notice(), 'the line: ' + told)
                if runs:
                    self.wait_for(self.menu_bar_shown, 'the menu bar without storage')


class Demo(Page):
    QUIT = (502, 10)

    def test_it_starts_shows_its_menu_bar_and_quits_through_its_menu_with_its_log(self):
        self.load('demo.html')
        notice = 'return document.getElementById("notice").textContent'
        self.assertNotIn('ended', self.script(notice))
        self.click('mouse', *self.QUIT)
        self.wait_for(lambda: 'Returned: 0' in self.script(
            'return document.getElementById("console").textContent'), 'the exit log')
        self.assertIn('ended', self.script(notice))

if __name__ == '__main__':
    if len(sys.argv) < 2 or not os.path.isfile(os.path.join(sys.argv[1], 'index.html')):
        sys.exit('usage: browser_test.py SITE_DIR (the web build\'s site folder)')
    SITE = sys.argv.pop(1)
    unittest.main()
