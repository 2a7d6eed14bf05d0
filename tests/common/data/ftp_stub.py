#!/usr/bin/env python3
# A local FTP peer for the report update tests. Prints its port on the first
# line, then serves until killed.
#   ftp_stub.py serve ROOT USER PASSWORD   a real FTP server (pyftpdlib) on ROOT
#   ftp_stub.py drop                       greets, takes any login, then drops
#                                          the connection at the first transfer
import socket
import sys


def serve(root, user, password):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer
    import logging
    logging.basicConfig(level=logging.CRITICAL)
    auth = DummyAuthorizer()
    auth.add_user(user, password, root, perm="elr")
    handler = FTPHandler
    handler.authorizer = auth
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever()


def drop():
    srv = socket.socket()
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", 0))
    srv.listen(5)
    print(srv.getsockname()[1], flush=True)
    while True:
        conn, _ = srv.accept()
        f = conn.makefile("rwb", buffering=0)
        conn.sendall(b"220 stub\r\n")
        while True:
            line = f.readline()
            if not line:
                break
            cmd = line.decode("latin-1").strip().split(" ")[0].upper()
            if cmd == "USER":
                conn.sendall(b"331 ok\r\n")
            elif cmd == "PASS":
                conn.sendall(b"230 ok\r\n")
            elif cmd == "PWD":
                conn.sendall(b'257 "/"\r\n')
            elif cmd in ("CWD", "TYPE"):
                conn.sendall(b"250 ok\r\n" if cmd == "CWD" else b"200 ok\r\n")
            else:
                # EPSV/PASV/SIZE/RETR: the line goes dead.
                break
        f.close()
        conn.shutdown(socket.SHUT_RDWR)
        conn.close()


if __name__ == "__main__":
    if sys.argv[1] == "serve":
        serve(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        drop()
