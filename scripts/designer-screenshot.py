#!/usr/bin/env python3
"""Takes a screenshot of the real Qt Designer with the package from the build tree.

    scripts/designer-screenshot.py OUT.png [--form FILE.ui] [--double-click X Y] [--click X Y]...

Runs Designer on a private X server (Xvfb, 1280x960) with openbox, clicks or double-clicks
at the given screen positions in order (through the XTEST extension), and saves the screen
as a PNG. The README's picture: --double-click 270 112 --click 597 330 (the demo form's
settings component, then the "Property Settings" page).
Needs Xvfb, openbox and a build in build/.
"""
import argparse, ctypes, os, shutil, signal, struct, subprocess, sys, tempfile, time, zlib

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)


def start_display(work):
    for number in range(110, 200):
        if os.path.exists('/tmp/.X%d-lock' % number):
            continue
        display = ':%d' % number
        xvfb = subprocess.Popen(['Xvfb', display, '-screen', '0', '1280x960x24', '-nolisten', 'tcp'],
                                stderr=subprocess.DEVNULL)
        time.sleep(1)
        if xvfb.poll() is None:
            break
    env = dict(os.environ, DISPLAY=display, HOME=work)
    wm = subprocess.Popen(['openbox', '--sm-disable'], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    time.sleep(1)
    return xvfb, wm, display


def png(path, width, height, rgb_rows):
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))
    raw = b''.join(b'\x00' + row for row in rgb_rows)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b''))


class XImage(ctypes.Structure):
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                ('format', ctypes.c_int), ('data', ctypes.POINTER(ctypes.c_ubyte)),
                ('byte_order', ctypes.c_int), ('bitmap_unit', ctypes.c_int),
                ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int),
                ('depth', ctypes.c_int), ('bytes_per_line', ctypes.c_int),
                ('bits_per_pixel', ctypes.c_int)]


class Clicks(argparse.Action):
    """Keeps the clicks of every option in the order given: (count, x, y)."""
    def __call__(self, parser, namespace, values, option_string=None):
        count = 2 if option_string == '--double-click' else 1
        getattr(namespace, self.dest).append((count, values[0], values[1]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('out')
    parser.add_argument('--form', default=os.path.join(root, 'demo', 'prefdemo', 'Main.ui'))
    parser.add_argument('--double-click', nargs=2, type=int, metavar=('X', 'Y'),
                        action=Clicks, dest='clicks', default=[])
    parser.add_argument('--click', nargs=2, type=int, metavar=('X', 'Y'), action=Clicks,
                        dest='clicks')
    parser.add_argument('--wait', type=float, default=5)
    args = parser.parse_args()

    work = tempfile.mkdtemp()
    xvfb, wm, display = start_display(work)
    designer = None
    try:
        form = os.path.join(work, os.path.basename(args.form))
        shutil.copy(args.form, form)
        env = dict(os.environ, DISPLAY=display, HOME=work, XDG_CONFIG_HOME=os.path.join(work, '.config'),
                   QT_QPA_PLATFORM='xcb', QT_PLUGIN_PATH=os.path.join(root, 'build', 'plugins'))
        designer = subprocess.Popen(['/usr/lib/qt6/bin/designer', form], env=env)
        time.sleep(args.wait)

        x11 = ctypes.CDLL('libX11.so.6')
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XGetImage.restype = ctypes.POINTER(XImage)
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        dpy = x11.XOpenDisplay(display.encode())
        if args.clicks:
            xtst = ctypes.CDLL('libXtst.so.6')
            xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                  ctypes.c_int, ctypes.c_ulong]
            xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                  ctypes.c_ulong]
        for count, x, y in args.clicks:
            xtst.XTestFakeMotionEvent(dpy, -1, x, y, 0)
            x11.XFlush(dpy)
            time.sleep(0.3)
            for _ in range(count):
                xtst.XTestFakeButtonEvent(dpy, 1, 1, 0)
                xtst.XTestFakeButtonEvent(dpy, 1, 0, 0)
                x11.XFlush(dpy)
                time.sleep(0.05)
            time.sleep(args.wait)
        image = x11.XGetImage(dpy, x11.XDefaultRootWindow(dpy), 0, 0, 1280, 960, 0xffffffff, 2)
        im = image.contents
        data = ctypes.string_at(im.data, im.bytes_per_line * im.height)
        rows = []
        for y in range(im.height):
            line = data[y * im.bytes_per_line:(y + 1) * im.bytes_per_line]
            row = bytearray(im.width * 3)
            row[0::3] = line[2:im.width * 4:4]
            row[1::3] = line[1:im.width * 4:4]
            row[2::3] = line[0:im.width * 4:4]
            rows.append(bytes(row))
        png(args.out, im.width, im.height, rows)
    finally:
        for p in (designer, wm, xvfb):
            if p:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
