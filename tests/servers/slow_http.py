"""A small HTTP server for the tests: serves SIZE bytes (a repeating pattern) at any path,
with a Content-Length, a chunk at a time with a pause between, so a download takes a
while. Listens on 127.0.0.1 on a free port and prints the port on its first line.
Run: python3 slow_http.py SIZE CHUNK PAUSE_MS"""
import http.server
import socketserver
import sys
import time

SIZE, CHUNK, PAUSE = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]) / 1000


def body(start, length):
    pattern = bytes(range(256))
    return bytes(pattern[(start + i) % 256] for i in range(length))


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if not self.path.endswith(".rar"):
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(SIZE))
        self.end_headers()
        try:
            for start in range(0, SIZE, CHUNK):
                self.wfile.write(body(start, min(CHUNK, SIZE - start)))
                self.wfile.flush()
                time.sleep(PAUSE)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, *args):
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


with Server(("127.0.0.1", 0), Handler) as server:
    print(server.server_address[1], flush=True)
    server.serve_forever()
