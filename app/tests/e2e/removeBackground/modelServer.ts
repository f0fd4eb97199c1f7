// A download host on loopback over HTTPS (a throw-away self-signed
// certificate) serving one model file in the way the test asks: whole, in
// chunks without a length, not at all, damaged, short of its announced
// length, broken off mid-body, announced larger than the model, or begun and
// then held. Every request is logged.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import https from 'node:https';
import { tmpdir } from 'node:os';
import path from 'node:path';

export type ServeMode = 'ok' | 'chunked' | '404' | 'flipped' | 'short' | 'cut' | 'oversize' | 'held';

export interface ModelServer {
  origin: string;
  mode: ServeMode;
  /** Paths asked for, in order. */
  log: string[];
  close(): Promise<void>;
}

export async function startModelServer(model: Uint8Array): Promise<ModelServer> {
  const folder = mkdtempSync(path.join(tmpdir(), 'zarvo-model-host-'));
  const key = path.join(folder, 'key.pem');
  const cert = path.join(folder, 'cert.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', key, '-out', cert, '-days', '1', '-subj', '/CN=127.0.0.1'], {
    stdio: 'ignore',
  });
  const state: ModelServer = { origin: '', mode: 'ok', log: [], close: async () => {} };
  const server = https.createServer({ key: readFileSync(key), cert: readFileSync(cert) }, (req, res) => {
    state.log.push(req.url ?? '');
    const headers: Record<string, string> = { 'access-control-allow-origin': '*', 'content-type': 'application/octet-stream' };
    const body = Buffer.from(model);
    switch (state.mode) {
      case '404':
        res.writeHead(404, headers).end('missing');
        return;
      case 'chunked':
        res.writeHead(200, headers);
        res.write(body.subarray(0, 100));
        res.end(body.subarray(100));
        return;
      case 'flipped': {
        const damaged = Buffer.from(body);
        damaged[damaged.length >> 1] ^= 0xff;
        res.writeHead(200, { ...headers, 'content-length': String(damaged.length) }).end(damaged);
        return;
      }
      case 'short':
        res.writeHead(200, { ...headers, 'content-length': String(body.length - 10) }).end(body.subarray(0, body.length - 10));
        return;
      case 'cut':
        // Announces the whole file, sends half of it and drops the connection.
        res.writeHead(200, { ...headers, 'content-length': String(body.length) });
        res.write(body.subarray(0, body.length >> 1), () => setTimeout(() => res.destroy(), 50));
        return;
      case 'oversize':
        // Announces a file twice the model's size; the body never comes.
        res.writeHead(200, { ...headers, 'content-length': String(body.length * 2) });
        res.write(body.subarray(0, 10));
        return;
      case 'held':
        // The first bytes, then nothing more until the page goes away: the
        // download stays under way for as long as a test needs it, however
        // slow the machine.
        res.writeHead(200, { ...headers, 'content-length': String(body.length) });
        res.write(body.subarray(0, 8));
        return;
      default:
        res.writeHead(200, { ...headers, 'content-length': String(body.length) }).end(body);
    }
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  state.origin = `https://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}`;
  state.close = async () => {
    server.closeAllConnections();
    await new Promise<void>((resolve) => server.close(() => resolve()));
    rmSync(folder, { recursive: true, force: true });
  };
  return state;
}
