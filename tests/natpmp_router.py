#!/usr/bin/env python3
"""A small NAT-PMP responder for the router namespace of the port-mapping
test: answers the public-address and UDP-mapping requests of the home side
and keeps the router's forwards (nftables chain "ip tfnat mapped") as the
mappings say. With --mode garbage or --mode flood it answers as a hostile
router would.

usage: natpmp_router.py LAN_ADDRESS PUBLIC_ADDRESS WAN_INTERFACE [--mode normal|garbage|flood]
Runs until killed; each mapping change is one line on stdout."""
import os
import socket
import struct
import subprocess
import sys
import time

PORT = 5351


def apply(mappings, wan):
    rules = ["flush chain ip tfnat mapped"]
    for (client, internal), (external, _until) in sorted(mappings.items()):
        rules.append('add rule ip tfnat mapped iifname "%s" udp dport %d dnat to %s:%d' % (wan, external, client, internal))
    subprocess.run(["nft", "-f", "-"], input="\n".join(rules) + "\n", text=True, check=True)


def main():
    lan, public, wan = sys.argv[1], sys.argv[2], sys.argv[3]
    mode = sys.argv[5] if len(sys.argv) > 5 and sys.argv[4] == "--mode" else "normal"
    public_bytes = socket.inet_aton(public)
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((lan, PORT))
    start = time.monotonic()
    mappings = {}
    print("ready", flush=True)
    while True:
        data, (client, port) = sock.recvfrom(64)
        epoch = int(time.monotonic() - start)
        if mode == "garbage":
            # Short, long, wrong opcodes, the right opcode with nonsense.
            for reply in (b"", b"\x00", os.urandom(3), b"\x00\x81" + os.urandom(14), b"\x00\x80\x00\x00" + os.urandom(60),
                          b"\x07\x80\x00\x00" + os.urandom(8), b"\x00\x81\x00\x00" + os.urandom(4) + b"\x00\x00\x00\x00" + os.urandom(4)):
                sock.sendto(reply, (client, port))
            continue
        if mode == "flood":
            for _ in range(2000):
                sock.sendto(os.urandom(16), (client, port))
            continue
        if len(data) == 2 and data[0] == 0 and data[1] == 0:
            sock.sendto(struct.pack("!BBHI4s", 0, 128, 0, epoch, public_bytes), (client, port))
        elif len(data) == 12 and data[0] == 0 and data[1] in (1, 2):
            _ver, op, _zero, internal, suggested, lifetime = struct.unpack("!BBHHHI", data)
            if op != 1:
                sock.sendto(struct.pack("!BBHIHHI", 0, 128 + op, 5, epoch, internal, 0, 0), (client, port))
                continue
            key = (client, internal)
            if lifetime == 0:
                mappings.pop(key, None)
                external = 0
                print("removed %s:%d" % key, flush=True)
            else:
                external = suggested or internal
                mappings[key] = (external, time.monotonic() + lifetime)
                print("mapped %d to %s:%d" % (external, client, internal), flush=True)
            apply(mappings, wan)
            sock.sendto(struct.pack("!BBHIHHI", 0, 128 + op, 0, epoch, internal, external, lifetime), (client, port))


if __name__ == "__main__":
    main()
