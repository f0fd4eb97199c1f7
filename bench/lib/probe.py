"""A session of the real program (the test build) with the page's probe
loaded, for the benchmarks that time work inside the page."""
import os

from webdriver_session import Session, private_env


def probe_session(driver, program, folder, timeout=1200):
    """Starts the program with private XDG folders under `folder`, allows
    scripts `timeout` seconds, and loads the probe; the caller closes it."""
    drv = Session(driver, os.path.abspath(program), [], private_env(folder), timeout=timeout)
    try:
        drv.call("POST", f"/session/{drv.session}/timeouts", {"script": timeout * 1000})
        drv.wait_loaded(300)
        loaded = drv.run("import('/__test__/probe/probe.js').then(() => done(true), (e) => done(String(e)))")
        if loaded is not True:
            raise RuntimeError(f"the probe did not load: {loaded}")
    except BaseException:
        drv.close()
        raise
    return drv
