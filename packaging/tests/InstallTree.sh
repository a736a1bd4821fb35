#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree: exactly the
# expected files, the compiler reachable on PATH, and desktop entries,
# software-centre data, the .drum file type and the manual pages that the
# desktop's own tools accept.
# Usage: InstallTree.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install" >&2; exit 1; }
cd "$prefix" || exit 1

# The whole tree: nothing missing, nothing else (the programs' data is the
# source's data folder, file for file).
ids=(io.github.stickwerks.Cuebench io.github.stickwerks.Gridcraft)
{
  printf '%s\n' bin/beatsmith bin/cuebench bin/gridcraft libexec/beatsmith/BEATSMITH.EXE
  (cd "$source/beatsmith/data" && find . -type f | sed 's|^\./|share/beatsmith/|')
  for id in "${ids[@]}"; do
    echo "share/applications/$id.desktop"
    echo "share/metainfo/$id.metainfo.xml"
    echo "share/icons/hicolor/scalable/apps/$id.svg"
    for size in 16 24 32 48 64 128 256; do
      echo "share/icons/hicolor/${size}x${size}/apps/$id.png"
    done
  done
  echo share/mime/packages/beatsmith.xml
  printf 'share/man/man1/%s.1.gz\n' beatsmith cuebench gridcraft
  # Syntax highlighting, where each editor looks.
  printf '%s\n' share/gtksourceview-4/language-specs/drum.lang share/gtksourceview-5/language-specs/drum.lang \
    share/org.kde.syntax-highlighting/syntax/drum.xml share/nano/drum.nanorc share/emacs/site-lisp/beatsmith-mode.el \
    share/vim/vimfiles/ftdetect/drum.vim share/vim/vimfiles/syntax/drum.vim share/vim/vimfiles/compiler/beatsmith.vim
} | LC_ALL=C sort >"$work/expected"
find . ! -type d | sed 's|^\./||' | LC_ALL=C sort >"$work/installed"
diff -u "$work/expected" "$work/installed" >&2 || fail "the installed tree differs from the expected one (- expected, + installed)"
diff -r "$source/beatsmith/data" share/beatsmith >&2 || fail "share/beatsmith is not the source's data folder"

# Programs: the tools and the compiler executable; bin/beatsmith a relative
# link to the compiler in its folder, so the whole tree can move.
for program in bin/cuebench bin/gridcraft libexec/beatsmith/BEATSMITH.EXE; do
  [ -f "$program" ] && [ ! -L "$program" ] && [ -x "$program" ] || fail "$program is not an executable file"
done
link=$(readlink bin/beatsmith)
[ "${link#/}" = "$link" ] || fail "bin/beatsmith links to the absolute path $link"
[ "$(realpath bin/beatsmith)" = "$prefix/libexec/beatsmith/BEATSMITH.EXE" ] || fail "bin/beatsmith does not lead to the compiler"
bin/beatsmith --version | grep -q '^BEATSMITH.EXE [0-9]' || fail "bin/beatsmith --version"

# Desktop entries: valid without a single warning, their programs and icons installed.
for id in "${ids[@]}"; do
  entry=share/applications/$id.desktop
  report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate $entry"
  [ -z "$report" ] || fail "desktop-file-validate $entry says: $report"
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -x "bin/$exec_program" ] || fail "$entry starts $exec_program, which is not in bin/"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ "$icon" = "$id" ] || fail "$entry names the icon $icon"
  grep -q "^Categories=AudioVideo;Audio;Midi;$" "$entry" || fail "$entry: categories"
done
grep -q '^MimeType=text/x-drum-pattern;$' share/applications/io.github.stickwerks.Cuebench.desktop ||
  fail "Cuebench does not open .drum files"
grep -q '^Exec=cuebench --open %f$' share/applications/io.github.stickwerks.Cuebench.desktop ||
  fail "Cuebench does not open the file in its window"

# Software-centre data: valid, and each launches its own desktop entry.
for id in "${ids[@]}"; do
  metainfo=share/metainfo/$id.metainfo.xml
  appstreamcli validate --no-net "$metainfo" >"$work/appstream" 2>&1 || { cat "$work/appstream" >&2; fail "appstreamcli validate $metainfo"; }
  grep -q "<id>$id</id>" "$metainfo" || fail "$metainfo has another id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "$metainfo launches another entry"
done

# The .drum file type: well-formed, and the MIME database maps *.drum to it
# as a kind of plain text.
xmllint --noout share/mime/packages/beatsmith.xml || fail "share/mime/packages/beatsmith.xml is not well-formed"
mkdir -p "$work/mime/packages"
cp share/mime/packages/beatsmith.xml "$work/mime/packages/"
# (It notes that the folder is not one the desktop searches.)
if update-mime-database "$work/mime" 2>"$work/update-mime-database"; then
  grep -qx '50:text/x-drum-pattern:\*\.drum' "$work/mime/globs2" || fail "*.drum is not text/x-drum-pattern"
  grep -qx 'text/x-drum-pattern text/plain' "$work/mime/subclasses" || fail "text/x-drum-pattern is no kind of text/plain"
else
  cat "$work/update-mime-database" >&2
  fail "update-mime-database refuses share/mime/packages/beatsmith.xml"
fi

# Icons: the PNGs are the sizes their folders say.
for png in share/icons/hicolor/*x*/apps/*.png; do
  size=${png#share/icons/hicolor/}
  size=${size%%/*}
  actual=$(python3 -c 'import struct,sys
d=open(sys.argv[1],"rb").read(24)
print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "not a PNG")' "$png")
  [ "$actual" = "$size" ] || fail "$png is $actual"
done

# Manual pages: groff reads them without a warning, each names its program.
for page in beatsmith cuebench gridcraft; do
  file=share/man/man1/$page.1.gz
  warnings=$(zcat "$file" | groff -man -ww -z 2>&1) || fail "groff cannot read $file"
  [ -z "$warnings" ] || fail "$file: $warnings"
  zcat "$file" | grep -q "^$page\b.* \\\\- " || fail "$file does not name $page"
  zcat "$file" | grep -q '@PROJECT_VERSION@' && fail "$file has no version"
done

exit $status
