#!/usr/bin/python3
"""The web pages' figures in headless chromium, each beside its reference: the time
from navigation to the editor's menu bar, the CPU an idle tab takes over 10 s, and
one present (conversion plus putImageData) against a copy of the same bytes in the
page. Usage: web_figures.py SITE_DIR (build/web/site, from scripts/build-web)."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', 'tests', 'web'))
import browser_test  # noqa: E402  (the pages' own helpers)


def process_tree_cpu(pid):
    """CPU seconds of a process and all its descendants."""
    ticks = os.sysconf('SC_CLK_TCK')
    children = {}
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                with open('/proc/%s/stat' % entry) as stat:
                    fields = stat.read().rsplit(')', 1)[1].split()
                children.setdefault(int(fields[1]), []).append((int(entry), fields))
            except OSError:
                pass
    total, todo = 0.0, [pid]
    while todo:
        for child, fields in children.get(todo.pop(), []):
            total += (int(fields[11]) + int(fields[12])) / ticks
            todo.append(child)
    return total


class Figures(browser_test.Page):
    def idle_cpu(self):
        """Percent of a core the whole browser takes over 10 s."""
        browser = self.driver.service.process.pid
        start_cpu, start = process_tree_cpu(browser), time.monotonic()
        time.sleep(10)
        return 100 * (process_tree_cpu(browser) - start_cpu) / (time.monotonic() - start)

    def runTest(self):
        seconds = self.load('index.html')
        print('navigation to the menu bar: %.0f ms' % (seconds * 1000))

        time.sleep(2)  # the start-up sound and the first frames are over
        starting = self.idle_cpu()
        # The browser compiles the program's hot code once more in the background during
        # first half minute or so; a tab left alone costs what it costs after that.
        time.sleep(35)
        idle = self.idle_cpu()
        self.driver.get(self.base + 'no-such-page')
        time.sleep(2)
        empty = self.idle_cpu()
        print('idle tab: %.2f%% of a core over 10 s (the whole browser) 47 s after start-up, '
              '%.2f%% in the 10 s from 2 s after it; the same browser with a page without a '
              'program: %.2f%%'
              % (idle, starting, empty))
        self.load('index.html')

        # Every move of the pointer redraws the cursor: one present an animation frame,
        # of the band of rows the cursor was and is in.
        before = self.script('return Object.assign({}, Module.korvant.presents)')
        for step in range(60):
            self.click('mouse', 100 + 5 * step, 300)
        after = self.script('return Module.korvant.presents')
        count = after['count'] - before['count']
        rows = (after['rows'] - before['rows']) / count
        convert = (after['convertMs'] - before['convertMs']) / count
        draw = (after['drawMs'] - before['drawMs']) / count
        copy = self.script('''
            var from = new Uint8Array(640 * 480 * 4), to = new Uint8Array(from.length);
            for (var i = 0; i < from.length; ++i) from[i] = i;
            var start = performance.now(), rounds = 200;
            for (var r = 0; r < rounds; ++r) { from[0] = r; to.set(from); }
            return (performance.now() - start) / rounds;''')
        print('a pointer move (%d presents of %.0f rows on average): conversion %.3f ms + '
              'putImageData %.3f ms' % (count, rows, convert, draw))
        # The whole screen is drawn as the editor starts: a few starts give enough of them.
        whole = {'count': 0, 'convertMs': 0, 'drawMs': 0}
        for start in range(5):
            self.load('index.html')
            for key, value in self.script('return Module.korvant.wholePresents').items():
                if key in whole:
                    whole[key] += value
        convert = whole['convertMs'] / whole['count']
        draw = whole['drawMs'] / whole['count']
        print('a whole 640 x 480 present (%d measured): conversion %.3f ms + putImageData %.3f ms'
              ' = %.3f ms; a copy of its 1228800 bytes in the page: %.3f ms (%.1fx)' %
              (whole['count'], convert, draw, convert + draw, copy, (convert + draw) / copy))

if __name__ == '__main__':
    browser_test.SITE = sys.argv[1]
    Figures.setUpClass()
    figures = Figures()
    figures.setUp()
    try:
        figures.runTest()
    finally:
        figures.tearDown()
        Figures.tearDownClass()
