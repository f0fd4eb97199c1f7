import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, openApp, startServer, type BrowserSession, type TestServer } from './harness';

describe('browser harness', () => {
  let server: TestServer;
  let session: BrowserSession;
  beforeAll(async () => {
    server = await startServer();
    session = await launchBrowser();
  });
  afterAll(async () => {
    await session?.close();
    await server?.close();
  });

  it('loads the built page and renders it', async () => {
    const { context, page, errors } = await openApp(session, server);
    await page.waitForSelector('#root > *');
    expect(await page.title()).toContain('Zarvo PDF');
    expect(errors).toEqual([]);
    await context.close();
  });
});
