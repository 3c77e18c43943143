#!/usr/bin/env python3
"""The router of the port-mapping test, in its namespace: answers the home
side's NAT-PMP requests, or its UPnP IGD discovery and control calls, and
keeps the router's forwards (nftables chain "ip tfnat mapped") as the
mappings say. Mode garbage or flood answers as a hostile router would.

usage: home_router.py natpmp|upnp LAN_ADDRESS PUBLIC_ADDRESS WAN_INTERFACE normal|garbage|flood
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


def serve_natpmp(router, lan, mode):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((lan, NATPMP_PORT))
    start = time.monotonic()
    print("ready", flush=True)
    while True:
        data, sender = sock.recvfrom(64)
        epoch = int(time.monotonic() - start)
        if mode == "garbage":
            # Short, long, wrong opcodes, the right opcode with nonsense.
            for reply in (b"", b"\x00", os.urandom(3), b"\x00\x81" + os.urandom(14), b"\x00\x80\x00\x00" + os.urandom(60),
                          b"\x07\x80\x00\x00" + os.urandom(8), b"\x00\x81\x00\x00" + os.urandom(4) + b"\x00" * 4 + os.urandom(4)):
                sock.sendto(reply, sender)
        elif mode == "flood":
            for _ in range(2000):
                sock.sendto(os.urandom(16), sender)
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
    (serve_natpmp if protocol == "natpmp" else serve_upnp)(router, lan, mode)


if __name__ == "__main__":
    main()
