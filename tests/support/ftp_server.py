#!/usr/bin/env python3
"""An FTP server on loopback for the tests: one folder, one user with full rights.

    ftp_server.py ROOT USER PASSWORD [--cert PEM --key PEM] [--stall] [--watch-stdin]
                  [--list-also NAME ...] [--refuse NAME ...]

Listens on 127.0.0.1 at a free port and prints that port as the first line
on stdout. Active (PORT) and passive mode both work on loopback.

  --cert, --key   offer explicit TLS (AUTH TLS) with this certificate and key;
                  plain FTP stays allowed, so the client decides.
  --stall         accept connections and never answer, like a hung server.
  --list-also     a name the listings show besides the folder's files, as a
                  broken or hostile server might ("../x.csv").
  --refuse        a file whose download the server refuses (550), as with a
                  file it cannot read.
  --watch-stdin   exit when stdin reaches its end, so that a test program that
                  dies does not leave the server behind.

Quiet: only errors reach stderr.
"""

import argparse
import logging
import os
import socket
import sys
import threading


def exit_with_stdin():
    def watch():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        finally:
            os._exit(0)

    threading.Thread(target=watch, daemon=True).start()


def announce(port):
    sys.stdout.write("%d\n" % port)
    sys.stdout.flush()


def serve_stalled():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    announce(listener.getsockname()[1])
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)  # kept open, never written to


def serve_ftp(root, user, password, cert, key, also_listed, refused):
    # A handler of our own keeps pyftpdlib from logging every command.
    log = logging.getLogger("pyftpdlib")
    handler = logging.StreamHandler(sys.stderr)
    log.addHandler(handler)
    log.setLevel(logging.ERROR)
    log.propagate = False

    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")

    if cert:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

        class DataHandler(TLS_DTPHandler):
            def readable(self):
                # A client may start the TLS handshake of a data connection
                # before it sends the command for it; pyftpdlib would take
                # those early bytes for a closed connection.
                return self._ssl_accepting or super().readable()

        class Handler(TLS_FTPHandler):
            pass

        Handler.dtp_handler = DataHandler
        Handler.certfile = cert
        Handler.keyfile = key or None
        Handler.tls_control_required = False
        Handler.tls_data_required = False
    else:

        class Handler(FTPHandler):
            pass

    if also_listed:
        from pyftpdlib.filesystems import AbstractedFS

        class ListingFS(AbstractedFS):
            def listdir(self, path):
                return super().listdir(path) + list(also_listed)

        Handler.abstracted_fs = ListingFS

    if refused:
        plain_retr = Handler.ftp_RETR

        def ftp_RETR(self, file):
            if os.path.basename(file) in refused:
                self.respond("550 Datei kann nicht gelesen werden.")
                return
            return plain_retr(self, file)

        Handler.ftp_RETR = ftp_RETR

    Handler.authorizer = authorizer
    # A refused login answers at once instead of after pyftpdlib's delay.
    Handler.auth_failed_timeout = 0
    Handler.banner = "Testserver bereit."
    # MDTM and MLSD report UTC, which the client relies on.
    Handler.use_gmt_times = True

    server = FTPServer(("127.0.0.1", 0), Handler)
    announce(server.socket.getsockname()[1])
    server.serve_forever(handle_exit=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("user")
    parser.add_argument("password")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--stall", action="store_true")
    parser.add_argument("--watch-stdin", action="store_true")
    parser.add_argument("--list-also", action="append", default=[])
    parser.add_argument("--refuse", action="append", default=[])
    args = parser.parse_args()

    if args.watch_stdin:
        exit_with_stdin()
    if args.stall:
        serve_stalled()
    else:
        serve_ftp(os.path.abspath(args.root), args.user, args.password, args.cert, args.key,
                  args.list_also, args.refuse)


if __name__ == "__main__":
    main()
