#!/usr/bin/env python3
"""A service stand-in that only takes uploads: reads each request body to the end (as fast as the
socket gives it), keeps nothing, and answers 201 with an attachment record; anything else gets 404.
Lets bench/upload time the clients rather than the stand-in service's storage.
Usage: upload_sink.py PORT"""
import socket
import sys
import threading
import time

ANSWER = b'{"id":"bench","filename":"bench.bin"}'


def serve(conn):
    buffer = bytearray(4 << 20)
    view = memoryview(buffer)
    pending = b""
    with conn:
        while True:
            while b"\r\n\r\n" not in pending:
                chunk = conn.recv(65536)
                if not chunk:
                    return
                pending += chunk
            head, _, pending = pending.partition(b"\r\n\r\n")
            lines = head.decode("latin-1").split("\r\n")
            length = 0
            for line in lines[1:]:
                name, _, value = line.partition(":")
                if name.strip().lower() == "content-length":
                    length = int(value.strip())
            left = length - len(pending)
            pending = b""
            while left > 0:
                got = conn.recv_into(view, min(left, len(buffer)))
                if not got:
                    return
                left -= got
            if lines[0].startswith("POST "):
                status, body = b"201 Created", ANSWER
            else:
                status, body = b"404 Not Found", b'{"detail":"not here"}'
            conn.sendall(b"HTTP/1.1 " + status + b"\r\nContent-Type: application/json\r\n"
                         b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)


def listen(port):
    """Waits up to 10 s for the port, which the stand-in service may still hold."""
    for _ in range(100):
        try:
            return socket.create_server(("127.0.0.1", port))
        except OSError:
            time.sleep(0.1)
    raise SystemExit(f"port {port} stayed busy")


def main():
    listener = listen(int(sys.argv[1]))
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


main()
