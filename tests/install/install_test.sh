#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installation and the package as a user gets them. Each part is one CTest
# test (tests/install/CMakeLists.txt), run as
#   install_test.sh install|files|cli|window|desktop|man|completion|package
# with its settings in the environment:
#   SP_BUILD        the build folder
#   SP_PREFIX       the prefix that `install` installs into and the others read
#   SP_PACKAGE_DIR  where `package` builds the .deb
#   SP_PROBE        the window probe, preloaded into the installed window
#   SP_APP_ID, SP_VERSION, SP_BINDIR, SP_DATADIR, SP_MANDIR, SP_DOCDIR
# No display is needed, and root is fine.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

id=$SP_APP_ID
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every file that an installation holds, relative to its prefix: no more, no
# less. The icon sizes are those that desktops look for.
icon_sizes=(16 24 32 48 64 128 256)
expected_files() {
  printf '%s\n' \
    "$SP_BINDIR/sounderplan" \
    "$SP_BINDIR/sounderplan-cli" \
    "$SP_DATADIR/applications/$id.desktop" \
    "$SP_DATADIR/metainfo/$id.metainfo.xml" \
    "$SP_DATADIR/icons/hicolor/scalable/apps/$id.svg" \
    "$SP_DATADIR/bash-completion/completions/sounderplan-cli" \
    "$SP_MANDIR/man1/sounderplan.1.gz" \
    "$SP_MANDIR/man1/sounderplan-cli.1.gz" \
    "$SP_DOCDIR/sounderplan-help.html" \
    "$SP_DOCDIR/README.md" \
    "$SP_DOCDIR/LICENSE" \
    "$SP_DOCDIR/copyright" \
    "$SP_DOCDIR/changelog.gz"
  for page in "$source_dir"/docs/*.md "$source_dir"/docs/*.png; do
    echo "$SP_DOCDIR/docs/${page##*/}"
  done
  for size in "${icon_sizes[@]}"; do
    echo "$SP_DATADIR/icons/hicolor/${size}x${size}/apps/$id.png"
  done
}

# Width and height of a PNG, from its header.
png_size() {
  [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || return 1
  local w h
  w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  echo "${w}x${h}"
}

# The long options that sounderplan-cli --help names.
cli_options() {
  "$SP_PREFIX/$SP_BINDIR/sounderplan-cli" --help | grep -o -- '--[a-z0-9][a-z0-9-]*' | sort -u
}

check_install() {
  rm -rf "$SP_PREFIX"
  cmake --install "$SP_BUILD" --prefix "$SP_PREFIX" >/dev/null
}

check_files() {
  diff -u <(expected_files | sort) <(cd "$SP_PREFIX" && find . -type f -o -type l | sed 's|^\./||' | sort) ||
    fail "the installed files differ from the expected ones (- expected, + installed)"
  for f in "$SP_BINDIR/sounderplan" "$SP_BINDIR/sounderplan-cli"; do
    [ -x "$SP_PREFIX/$f" ] || fail "$f is not executable"
  done
  for size in "${icon_sizes[@]}"; do
    local png="$SP_PREFIX/$SP_DATADIR/icons/hicolor/${size}x${size}/apps/$id.png"
    [ "$(png_size "$png")" = "${size}x${size}" ] ||
      fail "$png is not a ${size}x${size} PNG: $(png_size "$png" || echo 'no PNG')"
  done
  for f in changelog.gz; do
    gzip -t "$SP_PREFIX/$SP_DOCDIR/$f" || fail "$f is not gzipped"
  done
  grep -q "SounderPlan $SP_VERSION" "$SP_PREFIX/$SP_DOCDIR/sounderplan-help.html" ||
    fail "the help page does not name version $SP_VERSION"
  zcat "$SP_PREFIX/$SP_DOCDIR/changelog.gz" | head -1 | grep -qF "sounderplan ($SP_VERSION)" ||
    fail "the changelog's latest entry is not version $SP_VERSION"
  cmp -s "$SP_PREFIX/$SP_DOCDIR/LICENSE" /usr/share/common-licenses/GPL-3 ||
    fail "LICENSE is not the GPL 3 text"
  # Every page and picture that the README and its pages link to is installed
  # where the link points, and every heading a link names is on its page.
  local page link target anchor
  for page in "$SP_PREFIX/$SP_DOCDIR"/README.md "$SP_PREFIX/$SP_DOCDIR"/docs/*.md; do
    while IFS= read -r link; do
      target=${link%%#*}
      anchor=${link#"$target"}
      [ -n "$target" ] && target="$(dirname "$page")/$target" || target=$page
      [ -f "$target" ] || fail "${page##*/} links to $link, which is not installed"
      if [ -n "$anchor" ]; then
        markdown_anchors "$target" | grep -qxF "${anchor#\#}" ||
          fail "${page##*/} links to $link, a heading that ${target##*/} does not have"
      fi
    done < <(grep -o '](\([^)]*\))' "$page" | sed 's/^](//; s/)$//' | grep -v '^[a-z]*:')
  done
}

# The anchors of a Markdown page's headings, as GitHub makes them.
markdown_anchors() {
  sed -n 's/^#\{1,6\} //p' "$1" | tr '[:upper:]' '[:lower:]' | sed "s/[^[:alnum:] _-]//g; s/ /-/g"
}

check_cli() {
  local cli="$SP_PREFIX/$SP_BINDIR/sounderplan-cli" out tmp=$work
  out=$("$cli" --version) || fail "sounderplan-cli --version failed"
  [ "$out" = "sounderplan-cli $SP_VERSION" ] || fail "--version printed '$out'"

  # A layout of 55 sounders, its plan drawn through Qt's offscreen platform.
  "$cli" --length 30 --width 12 --height 4 --noise 70 --level0 100 --level90 88 \
    --plan "$tmp/plan.png" >"$tmp/out" || fail "the layout run exited with $?"
  [ "$(wc -l <"$tmp/out")" -eq 56 ] || fail "expected a status line and 55 sounders: $(cat "$tmp/out")"
  head -1 "$tmp/out" | grep -q -- '- 55\.' || fail "status line: $(head -1 "$tmp/out")"
  [ "$(png_size "$tmp/plan.png")" = 918x616 ] || fail "the plan is no 918x616 PNG"
}

check_window() {
  local tmp=$work
  # The probe ends the program; the timeout only catches a probe that never
  # got loaded.
  local code=0
  QT_QPA_PLATFORM=offscreen LD_PRELOAD="$SP_PROBE" timeout 60 \
    "$SP_PREFIX/$SP_BINDIR/sounderplan" >"$tmp/window" 2>"$tmp/stderr" || code=$?
  [ "$code" -eq 0 ] || fail "the installed window exited with $code: $(cat "$tmp/stderr")"

  # The window shows what the command-line tool computes for the same
  # (default) inputs.
  "$SP_PREFIX/$SP_BINDIR/sounderplan-cli" >"$tmp/cli" || fail "sounderplan-cli failed"
  diff -u "$tmp/cli" <(grep -v '^icon: \|^help: ' "$tmp/window") ||
    fail "the window's status line and table differ from sounderplan-cli's (- cli, + window)"

  local sizes
  sizes=$(sed -n 's/^icon: //p' "$tmp/window" | tr ' ' '\n' | sort -n | tr '\n' ' ')
  [ "$sizes" = "$(printf '%sx%s ' 16 16 24 24 32 32 48 48 64 64 128 128 256 256)" ] ||
    fail "the window's icon has the sizes '$sizes'"

  local help expected
  help=$(sed -n 's/^help: //p' "$tmp/window")
  expected=$(realpath "$SP_PREFIX/$SP_DOCDIR")/sounderplan-help.html
  [ "$help" = "$expected" ] || fail "the notice opened '$help', not '$expected'"
  [ -f "$help" ] || fail "the help page $help is missing"
}

check_desktop() {
  local entry="$SP_PREFIX/$SP_DATADIR/applications/$id.desktop"
  local out
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  grep -qx "Exec=sounderplan" "$entry" || fail "the entry does not start sounderplan"
  grep -qx "Icon=$id" "$entry" || fail "the entry's icon is not $id"
  for category in Science Engineering; do
    grep -qE "^Categories=(.*;)?$category;" "$entry" || fail "the entry is not in $category"
  done

  local metainfo="$SP_PREFIX/$SP_DATADIR/metainfo/$id.metainfo.xml"
  out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
  ! grep -q '^[EWI]:' <<<"$out" || fail "appstreamcli validate: $out"
  # The whole tree: the metainfo's launchable is the installed desktop entry.
  out=$(appstreamcli validate-tree --no-net "$SP_PREFIX" 2>&1) || fail "appstreamcli validate-tree: $out"
  ! grep -q '^[EWI]:' <<<"$out" || fail "appstreamcli validate-tree: $out"
  grep -q "<release version=\"$SP_VERSION\" date=\"[0-9-]\+\"" "$metainfo" ||
    fail "the metainfo has no release $SP_VERSION with a date"
}

check_man() {
  export LC_ALL=C.UTF-8
  local page err text
  for page in sounderplan sounderplan-cli; do
    local file="$SP_PREFIX/$SP_MANDIR/man1/$page.1.gz"
    # As lintian reads them: UTF-8, 80 columns.
    err=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null) ||
      fail "man $page failed: $err"
    [ -z "$err" ] || fail "man $page warns: $err"
    lexgrog "$file" | grep -q "\"$page - " || fail "$page's NAME line gives no whatis entry"
  done
  # The command-line page describes every option that the tool knows.
  text=$(MANWIDTH=80 man -E UTF-8 -l "$SP_PREFIX/$SP_MANDIR/man1/sounderplan-cli.1.gz")
  for option in $(cli_options); do
    grep -q -- "$option\b" <<<"$text" || fail "sounderplan-cli(1) does not mention $option"
  done
  for code in 0 1 2 3 4 64; do
    grep -qE "^ +$code +[[:alpha:]]" <<<"$text" || fail "sounderplan-cli(1) does not explain exit code $code"
  done
}

check_completion() {
  local tmp=$work
  mkdir "$tmp/folder"
  touch "$tmp/a.png" "$tmp/b.svg" "$tmp/c.pdf" "$tmp/d.csv" "$tmp/e.txt" "$tmp/f.sounderplan" "$tmp/g.xlsx" "$tmp/h.dxf"
  local all_options
  all_options=$(cli_options | tr '\n' ' ')
  # Each case: the command line up to the cursor, then what completing it
  # offers, sorted.
  (cd "$tmp" && bash --norc --noprofile -s -- "$SP_PREFIX/$SP_DATADIR/bash-completion/completions/sounderplan-cli" "$all_options") <<'EOF'
set -uo pipefail
source /usr/share/bash-completion/bash_completion
source "$1"
all_options=$2
# Outside an interactive completion, compopt has nothing to set.
compopt() { :; }
failed=0
offers() {
  local line=$1 want=$2
  COMP_LINE=$line
  COMP_POINT=${#line}
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _sounderplan_cli sounderplan-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sed 's/=$//' | sort | tr '\n' ' ')
  want=$(printf '%s\n' $want | sort | tr '\n' ' ')
  if [ "$got" != "$want" ]; then
    echo "FAIL: '$line' offers '$got', not '$want'" >&2
    failed=1
  fi
}
offers 'sounderplan-cli --mounting ' 'ceiling wall'
offers 'sounderplan-cli --mounting w' 'wall'
offers 'sounderplan-cli --mounting=c' 'ceiling'
offers 'sounderplan-cli --format ' 'text json'
offers 'sounderplan-cli --length 30 --format=j' 'json'
offers 'sounderplan-cli --plan ' 'a.png b.svg c.pdf h.dxf folder'
offers 'sounderplan-cli --plan=' 'a.png b.svg c.pdf h.dxf folder'
offers 'sounderplan-cli --report ' 'c.pdf folder'
offers 'sounderplan-cli --table ' 'd.csv folder g.xlsx'
offers 'sounderplan-cli --project ' 'f.sounderplan folder'
offers 'sounderplan-cli --project p.sounderplan --summary ' 'd.csv g.xlsx folder'
offers 'sounderplan-cli --length ' ''
offers 'sounderplan-cli --economical --margin ' ''
offers 'sounderplan-cli --economical --ma' '--margin'
offers 'sounderplan-cli --economical --economical-plan ' 'a.png b.svg c.pdf h.dxf folder'
offers 'sounderplan-cli --import-plan ' 'h.dxf folder'
offers 'sounderplan-cli --import-plan h.dxf --save-project ' 'f.sounderplan folder'
offers 'sounderplan-cli --import-plan h.dxf --plan-units ' 'mm cm m in ft'
offers 'sounderplan-cli --project f.sounderplan --building-dxf ' 'h.dxf folder'
offers 'sounderplan-cli --project f.sounderplan --building-plan ' 'a.png folder'
offers 'sounderplan-cli --economical --eco' '--economical --economical-plan'
offers 'sounderplan-cli --check --' "$all_options"
offers 'sounderplan-cli --le' '--length --level0 --level90'
offers 'sounderplan-cli --plan p.svg --pl' '--plan --plan-dimensions --plan-units'
exit $failed
EOF
}

check_package() {
  local arch deb
  arch=$(dpkg --print-architecture)
  rm -rf "$SP_PACKAGE_DIR"
  cpack --config "$SP_BUILD/CPackConfig.cmake" -B "$SP_PACKAGE_DIR" >"$SP_PACKAGE_DIR.log" 2>&1 ||
    fail "cpack failed: $(cat "$SP_PACKAGE_DIR.log")"
  deb="$SP_PACKAGE_DIR/sounderplan_${SP_VERSION}_$arch.deb"
  [ -f "$deb" ] || fail "no $deb"

  local field want
  for field in "Package sounderplan" "Version $SP_VERSION" "Section science" "Architecture $arch"; do
    want=${field#* }
    [ "$(dpkg-deb -f "$deb" "${field%% *}")" = "$want" ] ||
      fail "${field%% *} is '$(dpkg-deb -f "$deb" "${field%% *}")', not '$want'"
  done
  [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  # libqt6widgets6 comes from dpkg-shlibdeps, the others are named by hand.
  for want in libqt6widgets6 libqt6svg6 fonts-dejavu-core fonts-liberation fonts-wine qt6-translations-l10n; do
    grep -qE "(^|, )$want( |,|$)" <<<"$depends" || fail "Depends lacks $want: $depends"
  done

  # The same files as `cmake --install`, under /usr, owned by root.
  diff -u <(SP_BINDIR=usr/$SP_BINDIR SP_DATADIR=usr/$SP_DATADIR SP_MANDIR=usr/$SP_MANDIR \
              SP_DOCDIR=usr/$SP_DOCDIR expected_files | sort) \
    <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort) ||
    fail "the package's files differ from the expected ones (- expected, + packaged)"
  ! dpkg-deb -c "$deb" | awk '{print $2}' | grep -qv '^root/root$' || fail "files not owned by root"

  # No errors and no warnings; docs/install.md lists the remarks left.
  local out
  out=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian: $out"
  ! grep -q '^[EW]:' <<<"$out" || fail "lintian: $out"
}

case "${1:-}" in
  install) check_install ;;
  files) check_files ;;
  cli) check_cli ;;
  window) check_window ;;
  desktop) check_desktop ;;
  man) check_man ;;
  completion) check_completion ;;
  package) check_package ;;
  *)
    echo "usage: install_test.sh install|files|cli|window|desktop|man|completion|package" >&2
    exit 64
    ;;
esac
