#!/usr/bin/env python3
"""Figures of tagfight-lobby on loopback (127.x addresses only, bounded):
its memory per room and CPU with 1,000 rooms kept alive, and the extra
round trip of its relay.
    tools/lobbybench/measure.py build/tagfight-lobby
"""
import select
import socket
import statistics
import struct
import subprocess
import sys
import time
import os

LOBBY = sys.argv[1] if len(sys.argv) > 1 else "build/tagfight-lobby"
VERSION = b"0.1.0"


def free_port():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def register(key):
    return (b"TR\x01\x01" + struct.pack("<QQ", key, key) + bytes([len(VERSION)]) + VERSION + struct.pack("<Q", 1)
            + bytes([4]) + b"room" + b"\x00\x00" + b"AAAAAA" + b"\x00")


def rooms_and_cpu():
    port = free_port()
    p = subprocess.Popen([LOBBY, "--bind", "127.0.0.1", "--port", str(port), "--max-rooms", "1000"], stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.3)
        rss = lambda: int([l for l in open("/proc/%d/status" % p.pid) if l.startswith("VmRSS")][0].split()[1])
        def cpu():
            f = open("/proc/%d/stat" % p.pid).read().split(")")[1].split()
            return int(f[11]) + int(f[12])
        r0 = rss()
        socks, rooms = [], []
        for a in range(100):
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind(("127.0.1.%d" % (a + 1), 0))
            s.settimeout(2)
            socks.append(s)
        for a, s in enumerate(socks):
            for k in range(10):
                s.sendto(register(1000 + a * 10 + k), ("127.0.0.1", port))
            for k in range(10):
                d = s.recv(2000)
                if d[3] == 7:
                    rooms.append((s, d[12:18], struct.unpack("<Q", d[4:12])[0]))
        r1 = rss()
        print("rooms %d: RSS %d kB before, %d kB after: %d bytes a room" % (len(rooms), r0, r1, (r1 - r0) * 1024 // max(len(rooms), 1)))
        for s in socks:
            s.setblocking(False)
        # 20 s of keep-alives, each room every 5 s as the hosts send them (200 a second).
        c0, t0, sent, got, i = cpu(), time.time(), 0, 0, 0
        while time.time() - t0 < 20:
            due = t0 + i * 5.0 / len(rooms)
            if time.time() < due:
                time.sleep(due - time.time())
            s, code, key = rooms[i % len(rooms)]
            s.sendto(b"TR\x01\x02" + code + struct.pack("<Q", key), ("127.0.0.1", port))
            sent += 1
            i += 1
            for x in select.select(socks, [], [], 0)[0]:
                try:
                    while True:
                        x.recv(2000)
                        got += 1
                except (BlockingIOError, TimeoutError):
                    pass
        c1, el = cpu(), time.time() - t0
        hz = os.sysconf("SC_CLK_TCK")
        print("keep-alives sent %d, answered %d; CPU %.2f s over %.1f s = %.2f %% of a core" % (sent, got, (c1 - c0) / hz, el, 100 * (c1 - c0) / hz / el))
    finally:
        p.terminate()
        p.wait()


def relay_round_trip():
    port = free_port()
    p = subprocess.Popen([LOBBY, "--bind", "127.0.0.1", "--port", str(port), "--relay-kbps", "100000"], stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.3)
        lobby = ("127.0.0.1", port)
        h = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        h.bind(("127.0.0.2", 0))
        h.settimeout(2)
        g = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        g.bind(("127.0.0.3", 0))
        g.settimeout(2)
        h.sendto(register(7), lobby)
        code = h.recv(2000)[12:18]
        g.sendto(b"TR\x01\x04" + struct.pack("<Q", 5) + code + b"\x01" + bytes([len(VERSION)]) + VERSION + struct.pack("<Q", 1) + b"\x00", lobby)
        d = g.recv(2000)
        token = struct.unpack("<Q", d[18:26])[0]
        h.recv(2000)
        g.sendto(b"TR\x01\x05" + struct.pack("<Q", 5) + code + struct.pack("<Q", token), lobby)
        relay = ("127.0.0.1", struct.unpack("<H", g.recv(2000)[18:20])[0])
        h.recv(2000)
        for s, side in ((h, 1), (g, 2)):
            s.sendto(b"TR\x01\x0e" + struct.pack("<Q", token) + bytes([side]), relay)
            s.recv(2000)
        def rtt(to_host, n=2000):
            out, payload = [], b"\x00\x01" + b"x" * 60
            for _ in range(n):
                t = time.perf_counter()
                g.sendto(payload, to_host)
                _, back = h.recvfrom(2000)
                h.sendto(payload, back)
                g.recv(2000)
                out.append((time.perf_counter() - t) * 1e6)
            return statistics.median(out)
        direct, relayed = rtt(h.getsockname()), rtt(relay)
        print("median round trip: direct %.0f us, through the relay %.0f us: %.0f us more" % (direct, relayed, relayed - direct))
    finally:
        p.terminate()
        p.wait()


rooms_and_cpu()
relay_round_trip()
