"""A session of the real program (the test build) with the page's probe
loaded, for the benchmarks that time work inside the page."""
import importlib.machinery
import importlib.util
import os

from webdriver_session import Session, private_env


def probe_session(driver, program, folder, timeout=1200, browser_args=None):
    """Starts the program with private XDG folders under `folder` (and the
    web view feature switches `browser_args`, when given), allows scripts
    `timeout` seconds, and loads the probe; the caller closes it."""
    env = private_env(folder)
    if browser_args:
        env["WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS"] = browser_args
    drv = Session(driver, os.path.abspath(program), [], env, timeout=timeout)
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


def load_run_all():
    """bench/run-all as a module, for the phase scripts that reuse its rows'
    fixtures, scripts and measures."""
    path = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "run-all")
    loader = importlib.machinery.SourceFileLoader("run_all", path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("run_all", loader))
    loader.exec_module(module)
    return module
