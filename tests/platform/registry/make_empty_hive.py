#!/usr/bin/env python3
"""Writes an empty registry hive file (regf format): a root key and one
security cell, nothing else. Debian ships no empty hive to merge .reg text
into, so the interoperability tests make their own with this."""
import struct
import sys

HBIN = 4096


def cell(payload):
    size = (len(payload) + 4 + 7) & ~7
    return struct.pack('<i', -size) + payload + b'\0' * (size - 4 - len(payload))


def security_cell(offset):
    # Self-relative descriptor without owner, group or ACLs.
    descriptor = struct.pack('<BBHIIII', 1, 0, 0x8000, 0, 0, 0, 0)
    return cell(b'sk' + struct.pack('<HIIII', 0, offset, offset, 1, len(descriptor)) + descriptor)


def root_cell(sk_offset):
    name = b'ROOT'
    return cell(b'nk' + struct.pack('<HQIIIIIIIIIIIIIIIHH', 0x2C, 0, 0, 0xFFFFFFFF, 0, 0,
                                     0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFF, sk_offset,
                                     0xFFFFFFFF, 0, 0, 0, 0, 0, len(name), 0) + name)


def main(path):
    root_offset = 32
    sk_offset = root_offset + len(root_cell(0))
    cells = root_cell(sk_offset) + security_cell(sk_offset)
    free = HBIN - 32 - len(cells)
    data = (b'hbin' + struct.pack('<III', 0, HBIN, 0) + b'\0' * 16 + cells
            + struct.pack('<i', free) + b'\0' * (free - 4))
    header = bytearray(HBIN)
    struct.pack_into('<4sIIQIIIIIII', header, 0, b'regf', 1, 1, 0, 1, 3, 0, 1, root_offset,
                     len(data), 1)
    checksum = 0
    for (word,) in struct.iter_unpack('<I', bytes(header[:508])):
        checksum ^= word
    struct.pack_into('<I', header, 508, checksum)
    with open(path, 'wb') as f:
        f.write(bytes(header) + data)


if __name__ == '__main__':
    main(sys.argv[1])
