"""Page-side scripts of the merge screen that the program scripts beside this
file run: the listed files, starting the merge and downloading its result."""

ROWS = """
const names = [...document.querySelectorAll('.file-list-row .file-name')].map((n) => n.textContent);
done(names.length >= 2 ? { path: location.pathname, names } : null);
"""

MERGE = """
const start = document.querySelector('.manager-footer .btn-primary');
if (start) start.click();
done(true);
"""

DOWNLOAD = """
const button = document.querySelector('.success-action-buttons .btn-primary');
if (!button) { done(null); } else { button.click(); done(true); }
"""
