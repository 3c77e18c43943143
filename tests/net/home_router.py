#!/usr/bin/env python3
"""The router of the port-mapping test, in its namespace: answers the home
side's PCP MAP requests (and nothing else), its NAT-PMP requests (and PCP
ones with NAT-PMP's "unsupported version", as a router of NAT-PMP only
does), or its UPnP IGD discovery and control calls, and keeps the router's
forwards (nftables chain "ip tfnat mapped") as the mappings say. Mode
garbage or flood answers as a hostile router would; refuse (PCP) says
"not authorised".

usage: home_router.py pcp|natpmp|upnp LAN_ADDRESS PUBLIC_ADDRESS WAN_INTERFACE normal|garbage|flood|refuse
Runs until killed; prints "ready", then one line per mapping change."""
import http.server
import os
import re
import socket
import struct
import subprocess
import sys
import threading
import time

NATPMP_PORT = 5351
SSDP = ("239.255.255.250", 1900)
HTTP_PORT = 5000
SERVICE = "urn:schemas-upnp-org:service:WANIPConnection:1"


class Router:
    def __init__(self, public, wan):
        self.public, self.wan = public, wan
        self.mappings = {}  # external port -> (client, internal port)
        self.lock = threading.Lock()

    def change(self, external, target):
        with self.lock:
            if target is None:
                old = self.mappings.pop(external, None)
                if old:
                    print("removed %s:%d" % old, flush=True)
            else:
                self.mappings[external] = target
                print("mapped %d to %s:%d" % ((external,) + target), flush=True)
            rules = ["flush chain ip tfnat mapped"]
            for port, (client, internal) in sorted(self.mappings.items()):
                rules.append('add rule ip tfnat mapped iifname "%s" udp dport %d dnat to %s:%d' % (self.wan, port, client, internal))
            subprocess.run(["nft", "-f", "-"], input="\n".join(rules) + "\n", text=True, check=True)


PCP_VERSION, PCP_MAP, UDP = 2, 1, 17


def pcp_answer(request, result, lifetime, epoch, external_port, external_address):
    """A MAP answer to request (its nonce, protocol and internal port)."""
    header = struct.pack("!BBBBII12x", PCP_VERSION, 0x80 | PCP_MAP, 0, result, lifetime, epoch)
    mapped = b"\0" * 10 + b"\xff\xff" + socket.inet_aton(external_address)
    return header + request[24:37] + b"\0\0\0" + request[40:42] + struct.pack("!H", external_port) + mapped


def pcp_garbage(request, epoch, public):
    """Answers that are not a mapping of this request, each for a fault of the reader to fall for."""
    good = pcp_answer(request, 0, 3600, epoch, 7370, public)
    other_nonce = good[:24] + os.urandom(12) + good[36:]
    other_port = good[:40] + b"\x00\x01" + good[42:]
    not_ipv4 = good[:44] + os.urandom(16)
    endless_option = good + b"\x01\x00\xff\xfc"
    return [b"", b"\x02", good[:59], good + b"\0", good[:1] + b"\x01" + good[2:], b"\x01" + good[1:], other_nonce,
            other_port, not_ipv4, endless_option, good[:4] + b"\0\0\0\0" + good[8:], os.urandom(60), os.urandom(1100)]


def serve_pcp(router, request, sender, epoch):
    if len(request) < 60 or len(request) % 4 or request[1] != PCP_MAP:
        return None
    lifetime, = struct.unpack("!I", request[4:8])
    if request[8:24] != b"\0" * 10 + b"\xff\xff" + socket.inet_aton(sender[0]):
        return pcp_answer(request, 12, 0, epoch, 0, "0.0.0.0")  # ADDRESS_MISMATCH
    if request[36] != UDP:
        return pcp_answer(request, 9, 0, epoch, 0, "0.0.0.0")  # UNSUPP_PROTOCOL
    internal, suggested = struct.unpack("!HH", request[40:44])
    external = suggested or internal
    if lifetime == 0:
        for port in [p for p, target in router.mappings.items() if target == (sender[0], internal)]:
            router.change(port, None)
        return pcp_answer(request, 0, 0, epoch, 0, "0.0.0.0")
    router.change(external, (sender[0], internal))
    return pcp_answer(request, 0, min(lifetime, 7200), epoch, external, router.public)


def serve_natpmp(router, lan, mode, protocol):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((lan, NATPMP_PORT))
    start = time.monotonic()
    print("ready", flush=True)
    while True:
        data, sender = sock.recvfrom(1100)
        epoch = int(time.monotonic() - start)
        if protocol == "pcp":
            if not data or data[0] != PCP_VERSION:
                continue  # this router speaks PCP only
            if mode == "garbage":
                for reply in pcp_garbage(data, epoch, router.public):
                    sock.sendto(reply, sender)
            elif mode == "flood":
                for _ in range(2000):
                    sock.sendto(os.urandom(60), sender)
            elif mode == "refuse":
                sock.sendto(pcp_answer(data, 2, 0, epoch, 0, "0.0.0.0"), sender)  # NOT_AUTHORIZED
            else:
                reply = serve_pcp(router, data, sender, epoch)
                if reply:
                    sock.sendto(reply, sender)
            continue
        if mode == "garbage":
            # Short, long, wrong opcodes, the right opcode with nonsense.
            for reply in (b"", b"\x00", os.urandom(3), b"\x00\x81" + os.urandom(14), b"\x00\x80\x00\x00" + os.urandom(60),
                          b"\x07\x80\x00\x00" + os.urandom(8), b"\x00\x81\x00\x00" + os.urandom(4) + b"\x00" * 4 + os.urandom(4)):
                sock.sendto(reply, sender)
        elif mode == "flood":
            for _ in range(2000):
                sock.sendto(os.urandom(16), sender)
        elif data[:1] == bytes([PCP_VERSION]) and len(data) >= 2:
            # NAT-PMP's answer to a version it does not speak.
            sock.sendto(struct.pack("!BBHI", 0, 0x80 | (data[1] & 0x7f), 1, epoch), sender)
        elif data == b"\x00\x00":
            sock.sendto(struct.pack("!BBHI4s", 0, 128, 0, epoch, socket.inet_aton(router.public)), sender)
        elif len(data) == 12 and data[:2] in (b"\x00\x01", b"\x00\x02"):
            _ver, op, _zero, internal, suggested, lifetime = struct.unpack("!BBHHHI", data)
            if op != 1:
                sock.sendto(struct.pack("!BBHIHHI", 0, 128 + op, 5, epoch, internal, 0, 0), sender)
                continue
            external = suggested or internal
            if lifetime == 0:
                mine = [p for p, target in router.mappings.items() if target == (sender[0], internal)]
                for port in mine:
                    router.change(port, None)
                external = 0
            else:
                router.change(external, (sender[0], internal))
            sock.sendto(struct.pack("!BBHIHHI", 0, 128 + op, 0, epoch, internal, external, lifetime), sender)


DESCRIPTION = """<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0"><specVersion><major>1</major><minor>0</minor></specVersion>
<device><deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType><friendlyName>test router</friendlyName>
<UDN>uuid:0b5e3ad4-0000-4000-8000-000000000001</UDN><deviceList>
<device><deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType><UDN>uuid:0b5e3ad4-0000-4000-8000-000000000002</UDN>
<serviceList><service><serviceType>urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1</serviceType>
<serviceId>urn:upnp-org:serviceId:WANCommonIFC1</serviceId><controlURL>/ctl/CmnIfCfg</controlURL>
<eventSubURL>/evt/CmnIfCfg</eventSubURL><SCPDURL>/WANCfg.xml</SCPDURL></service></serviceList>
<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>
<UDN>uuid:0b5e3ad4-0000-4000-8000-000000000003</UDN><serviceList><service>
<serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType><serviceId>urn:upnp-org:serviceId:WANIPConn1</serviceId>
<controlURL>/ctl/IPConn</controlURL><eventSubURL>/evt/IPConn</eventSubURL><SCPDURL>/WANIPCn.xml</SCPDURL>
</service></serviceList></device></deviceList></device></deviceList></device></root>
"""


def soap(action, body):
    return ('<?xml version="1.0"?>\r\n<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" '
            's:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body><u:%sResponse xmlns:u="%s">%s'
            '</u:%sResponse></s:Body></s:Envelope>\r\n') % (action, SERVICE, body, action)


def serve_upnp(router, lan, mode):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def reply(self, text, status=200):
            data = text.encode()
            self.send_response(status)
            self.send_header("Content-Type", 'text/xml; charset="utf-8"')
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(data)

        def do_GET(self):
            if mode == "garbage":
                # A description that never ends.
                self.send_response(200)
                self.send_header("Content-Length", "999999999")
                self.end_headers()
                for _ in range(100000):
                    self.wfile.write(b"<device>" * 512)
                return
            self.reply(DESCRIPTION)

        def do_POST(self):
            length = min(int(self.headers.get("Content-Length", "0")), 65536)
            body = self.rfile.read(length).decode(errors="replace")
            action = (self.headers.get("SOAPAction", "").strip('"').split("#") + [""])[1]
            field = lambda name: (re.search("<%s>([^<]*)</%s>" % (name, name), body) or [None, ""])[1]
            if action == "GetStatusInfo":
                self.reply(soap(action, "<NewConnectionStatus>Connected</NewConnectionStatus>"
                                        "<NewLastConnectionError>ERROR_NONE</NewLastConnectionError><NewUptime>1</NewUptime>"))
            elif action == "GetExternalIPAddress":
                self.reply(soap(action, "<NewExternalIPAddress>%s</NewExternalIPAddress>" % router.public))
            elif action == "AddPortMapping" and field("NewProtocol") == "UDP":
                router.change(int(field("NewExternalPort")), (field("NewInternalClient"), int(field("NewInternalPort"))))
                self.reply(soap(action, ""))
            elif action == "DeletePortMapping":
                router.change(int(field("NewExternalPort")), None)
                self.reply(soap(action, ""))
            else:
                self.reply("<error/>", 500)

    server = http.server.ThreadingHTTPServer((lan, HTTP_PORT), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("", SSDP[1]))
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, socket.inet_aton(SSDP[0]) + socket.inet_aton(lan))
    print("ready", flush=True)
    while True:
        data, sender = sock.recvfrom(2048)
        if not data.startswith(b"M-SEARCH"):
            continue
        match = re.search(rb"(?im)^ST:\s*(\S+)", data)
        st = match.group(1).decode() if match else "upnp:rootdevice"
        sock.sendto(("HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\nST: %s\r\n"
                     "USN: uuid:0b5e3ad4-0000-4000-8000-000000000001::%s\r\nEXT:\r\nSERVER: Linux UPnP/1.0 test/1\r\n"
                     "LOCATION: http://%s:%d/rootDesc.xml\r\n\r\n" % (st, st, lan, HTTP_PORT)).encode(), sender)


def main():
    protocol, lan, public, wan, mode = sys.argv[1:6]
    router = Router(public, wan)
    if protocol == "upnp":
        serve_upnp(router, lan, mode)
    else:
        serve_natpmp(router, lan, mode, protocol)


if __name__ == "__main__":
    main()
