// EXPERIMENT: run by the shell (ZARVO_CHOOSER_SCRIPT) once the page has taken
// the handed-over files; reports on the console (written to stdout).
(() => {
  // Reported as an unknown command's URI, which the shell's timeline records.
  const log = (...a) => {
    fetch(window.__ZARVO_IPC__.base + 'chooser-exp?m=' + encodeURIComponent(JSON.stringify(a)), {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}',
    }).catch(() => {});
  };
  if (!window.__stallProbe) {
    window.__stallProbe = { last: performance.now(), worst: 0 };
    setInterval(() => {
      const now = performance.now();
      window.__stallProbe.worst = Math.max(window.__stallProbe.worst, now - window.__stallProbe.last);
      window.__stallProbe.last = now;
    }, 50);
  }
  const t0 = performance.now();
  log('armed', t0);
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  const painted = () => {
    const c = document.querySelector('#quillo-page-1 canvas');
    if (!c || !c.width) return false;
    const d = c.getContext('2d').getImageData(0, 0, Math.min(c.width, 64), Math.min(c.height, 64)).data;
    for (let i = 0; i < d.length; i += 4) if (d[i] < 250 || d[i + 1] < 250) return true;
    return false;
  };
  if (!window.__zarvoChooserStash) {
    const poll = setInterval(() => {
      if (painted()) {
        clearInterval(poll);
        log('page1', performance.now() - t0, window.__stallProbe.worst);
      }
    }, 100);
  }
  window.__zarvoChooserAfter = async (files) => {
    log('change', performance.now() - t0, files.map((f) => [f.name, f.size, f.type]));
    if (!window.__zarvoChooserStash) return;
    for (let n = 0; n < 2; n++) {
      log('ready', 'chooser', n);
      await sleep(3000);
      window.__stallProbe.worst = 0;
      let t = performance.now();
      let b = await files[0].arrayBuffer();
      log('done', 'chooser', n, performance.now() - t, b.byteLength, window.__stallProbe.worst);
      b = null;
      log('ready', 'scheme', n);
      await sleep(3000);
      window.__stallProbe.worst = 0;
      t = performance.now();
      const r = await fetch(window.__ZARVO_IPC__.base + 'read_opened_file', {
        method: 'POST', headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ path: window.__zarvoHandedPaths[0] }),
      });
      b = await r.arrayBuffer();
      log('done', 'scheme', n, performance.now() - t, r.status, b.byteLength, window.__stallProbe.worst);
      b = null;
    }
    // Control: the page's own click, from a timer, with no gesture.
    await sleep(2000);
    const i = document.createElement('input');
    i.type = 'file';
    document.body.appendChild(i);
    i.click();
    log('control-clicked');
    await sleep(3000);
    log('finished');
  };
})();
