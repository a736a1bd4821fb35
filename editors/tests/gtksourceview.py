"""Loads drum.lang with GtkSourceView's own language manager and checks the
context classes it gives the known places of the sample.

Usage: gtksourceview.py VERSION LANG_DIR SAMPLE POSITIONS   (VERSION 4 or 5)
"""
import sys

import gi

version, lang_dir, sample, positions = sys.argv[1:5]
gi.require_version("GtkSource", version)
from gi.repository import GtkSource  # noqa: E402

if version == "5":
    GtkSource.init()

# The file's own context classes for each kind of the positions table.
CLASSES = {
    "comment": "comment", "keyword": "drum-keyword", "setting": "drum-setting",
    "intro": "drum-intro", "value": "drum-value", "rudiment": "drum-rudiment",
    "note-type": "drum-note-type", "volume": "drum-volume", "flam": "drum-flam",
    "voices": "drum-voices", "error": "drum-error",
}

manager = GtkSource.LanguageManager()
# The system folders stay in the path: they hold the schema and the default
# styles that the file maps its styles to.
manager.set_search_path([lang_dir] + list(manager.get_search_path()))
language = manager.get_language("drum")
if language is None:
    sys.exit(f"FAIL: no language 'drum' loaded from {lang_dir}")
if manager.guess_language("song.drum", None) != language:
    sys.exit("FAIL: *.drum is not guessed as the drum language")

text = open(sample, encoding="utf-8").read()
buffer = GtkSource.Buffer.new_with_language(language)
buffer.set_text(text, -1)
buffer.ensure_highlight(buffer.get_start_iter(), buffer.get_end_iter())

failures = 0
for row in open(positions, encoding="utf-8"):
    if not row.strip() or row.startswith("#"):
        continue
    line, column, char, kind = row.split()
    where = buffer.get_iter_at_line_offset(int(line) - 1, int(column) - 1)
    if isinstance(where, tuple):  # GtkSourceView 5 returns (found, iter)
        where = where[1]
    found = where.get_char()
    have = sorted(c for c in CLASSES.values() if buffer.iter_has_context_class(where, c))
    want = [] if kind == "plain" else [CLASSES[kind]]
    if found != char or have != want:
        print(f"FAIL: {line}:{column} {found!r} has {have}, expected {char!r} with {want}")
        failures += 1
sys.exit(1 if failures else 0)
