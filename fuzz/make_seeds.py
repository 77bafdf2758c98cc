#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
"""Writes the fuzzers' seed corpora: realistic cases in the byte layout that
engine_fuzzer.cpp and event_description_fuzzer.cpp take apart."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def u16(v): return struct.pack('<H', v & 0xffff)
def u32(v): return struct.pack('<I', v & 0xffffffff)
def u64(v): return struct.pack('<Q', v & 0xffffffffffffffff)
def f64(v): return struct.pack('<d', v)
def f32bits(v): return struct.unpack('<I', struct.pack('<f', v))[0]


def text(s):
    b = s.encode('latin-1')
    assert len(b) <= 255
    return bytes([len(b)]) + b


def maybe(s):
    return b'\x00' if s is None else b'\x01' + text(s)


# Status cache slots, in the order of the fuzzer's table.
SLOTS = ['PRESET_NAME1', 'PRESET_NBR1', 'PRESET_NAME0', 'PRESET_NBR0', 'PAN1', 'TILT1', 'ZOOM_MAG1',
         'ZOOM_TERNO1', 'PAN2', 'ZOOM_TERNO2', 'FAN0', 'FAN1', 'DN1', 'DN0', 'TEMP0C', 'TEMP0F', 'TEMP1C',
         'TEMP1F', 'IMAGEC', 'IMAGEF', 'LEN', 'AREA1', 'AREA2', 'AREA3', 'DYN1', 'DYN0', 'DYNIND1',
         'DYNIND12', 'PAYLOAD1', 'DATA1', 'PAYLOAD12', 'DATA12', 'LENS']
TEXTS = {'PRESET_NAME1', 'PRESET_NAME0', 'FAN0', 'FAN1', 'DN1', 'DN0', 'DYN1', 'DYN0', 'DYNIND1',
         'DYNIND12', 'PAYLOAD1', 'DATA1', 'PAYLOAD12', 'DATA12', 'LENS'}
PAIRS = {'AREA1', 'AREA2', 'AREA3'}
FLOATS = {'PAN1', 'TILT1', 'ZOOM_MAG1', 'PAN2', 'TEMP0C', 'TEMP0F', 'TEMP1C', 'TEMP1F'}

STORE = [('PRESET_NAME1', 'Entrance'), ('PRESET_NBR1', 3), ('PAN1', 12.5), ('TILT1', -4.25),
         ('ZOOM_MAG1', 2.0), ('ZOOM_TERNO1', 4200), ('FAN0', 'running'), ('DN1', 'day'),
         ('TEMP0C', 21.46), ('TEMP0F', 70.6), ('IMAGEC', 35), ('IMAGEF', 95), ('LEN', 2),
         ('AREA1', (1, 30)), ('AREA2', (2, -273)), ('DYN1', 'Cam #v pan #x'), ('DYNIND1', 'door %H'),
         ('PAYLOAD1', '{"t":21}'), ('DATA1', 'ok'), ('LENS', 'Wide 2.8mm')]


def status_cache(store):
    out = bytes([len(store)])
    for name, value in store:
        out += bytes([SLOTS.index(name)])
        if name in TEXTS:
            out += text(value) + b'\x00'
        elif name in PAIRS:
            out += u32(value[0]) + u32(value[1])
        elif name in FLOATS:
            out += u32(f32bits(value))
        else:
            out += u32(value)
    return out + b'\x00'  # no forced counts


def network():
    # eth0 with 192.0.2.10 after lo's 127.0.0.1; MAC 02:00:00:ab:cd:ef; host "camera".
    return bytes([0, 2, 8 | 0, 1]) + bytes([2, 0, 0, 0xab, 0xcd, 0xef]) + text('camera')


def data_cache():
    out = bytes([7])
    out += u32(1234) + u32(-56) + u32(28) + u32(4000)
    out += b''.join(u32(v) for v in (1, 2000, -10, 10, -50, 500, 100, 1000000))
    out += u32(f32bits(4.5))
    return out


def engine_seed(tmpl, size=256, keep=None, when='valid', file_name=False):
    options = {'none': 0, 'valid': 4, 'zero': 1}[when]
    if keep is not None:
        options |= 16
    if file_name:
        options |= 32
    out = u16(size - 1) + bytes([options])
    if when == 'valid':
        out += u32(1700000000)
    out += u32(250000)
    for t in ('motion', 'M1/', 'door', 'user text', '2023-11-14T22:13:20', None, None):
        out += maybe(t)
    out += u32(42) + u32(0) + bytes([1]) + u32(75) + f64(29.97) + u64(1572864)
    if keep is not None:
        out += text(keep)
    out += status_cache(STORE) + network() + data_cache()
    return out + tmpl.encode('latin-1')


ENGINE = {
    'recorder': engine_seed('/var/cache/recorder/#e/%Y-%m-%d/%H%M%S.%v_#s.jpg'),
    'file_time': engine_seed('/rec/%Y%m%d_%H%M%S_#e_#s.jpg #f', file_name=True),
    'no_time': engine_seed('%Y-#e %t %v %f ##', when='none'),
    'zero_time': engine_seed('abc%Y', when='zero'),
    'small': engine_seed('abcdef#S', size=4),
    'keep': engine_seed('#s-#e #dn ##', keep='s#d'),
    'fields': engine_seed('#e#t#w#u#N #s #S #v #V [#c] [#r] [#R] [#b] [#B] #q #F'),
    'ptz': engine_seed('#x #y #z #Z #p #P #PWR:mom'),
    'temperature_fan_daynight': engine_seed('#TC1 #TF1 #TC #JC #JF #JA1 #JA2 #JA05 #JQ #U1 #U0 #dn #dx'),
    'dynamic': engine_seed('[#D] [#D0] [#D1] [#D123] #XMP1 #XMD1 #XMQ1 #XMP'),
    'sensors': engine_seed('#av #al #ah #gv #Gl #hv #hh #lv #ln #lq #a'),
    'identity': engine_seed('#i #M #m #n #E'),
    'ends_inside': engine_seed('x#TC'),
}


def description_seed(trigger, conf, motion_window=None, preset=None, source=1, size=256):
    return text(trigger) + maybe(motion_window) + maybe(preset) + u32(source) + u16(size - 1) + conf.encode()


CONF = """[EVENT_VALUES]
active=active
inactive=inactive
high=high
low=low
start=started
stop=stopped

[EVENT_DESCRIPTIONS]
videoloss=Video loss on input %lu
boot=The camera started (100%)
manual=Manual trigger on ports %s: %s
motion=Motion %s in window %s
input=Input ports %s changed: %s
preset=PTZ preset %s reached on source %u
"""

HOSTILE = CONF.replace('Motion %s in window %s', 'Motion %n%s%s%s%*d%1$s %')

DESCRIPTION = {
    'videoloss': description_seed('V0\\x', CONF),
    'boot': description_seed('B1/x', CONF),
    'motion_start': description_seed('M1/x', CONF, motion_window='door'),
    'motion_stop': description_seed('M1xx', CONF),
    'io_input': description_seed('I0:0/;I0:1\\', CONF),
    'io_manual': description_seed('I0:4H;I0:6L', CONF),
    'preset': description_seed('P1/home', CONF, preset='Entrance'),
    'hostile_format': description_seed('M1/x', HOSTILE),
    'no_file': description_seed('M1/x', ''),
    'small_dst': description_seed('M1/x', CONF, size=8),
}


# Inputs that once broke a build, kept as named reproducers.
REPRODUCERS = {
    # Many I/O tokens with a long state word: under clang the port list was
    # started with the state list's size and written past its 128 bytes.
    'io_lists_past_capacity': description_seed(
        ';'.join(['I0:1/'] * 40), CONF.replace('active=active', 'active=' + 'a' * 40)),
}


def write(corpus, seeds, kind='corpus'):
    folder = os.path.join(HERE, kind, corpus)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    write('engine', ENGINE)
    write('event_description', DESCRIPTION)
    write('event_description', REPRODUCERS, 'reproducers')
