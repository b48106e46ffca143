#!/usr/bin/env bash
# Installs the build into a clean folder (or unpacks a .deb there, given as the third
# argument), starts the installed program from another working folder and checks what it
# finds. The server comes from KORVANA_TEST_HOST/PORT/USER/PASSWORD, as for every test.
set -euo pipefail
build=$1
sources=$2
deb=${3:-}
root=$(mktemp -d "${TMPDIR:-/tmp}/korvana-install.XXXXXX")
db=korvana_install_$$
client=(mariadb --no-defaults -h "$KORVANA_TEST_HOST" -P "$KORVANA_TEST_PORT" -u "${KORVANA_TEST_USER:-root}")
cleanup() {
  MYSQL_PWD=${KORVANA_TEST_PASSWORD:-} "${client[@]}" -e "DROP DATABASE IF EXISTS $db" || true
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "install check: $*" >&2; exit 1; }

if [ -n "$deb" ]; then
  dpkg-deb -x "$deb" "$root"
else
  DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
fi
prefix=$root/usr
program=$prefix/bin/korvana
[ -x "$program" ] || fail "no executable in bin/"
for f in share/applications/ru.korvana.Korvana.desktop share/metainfo/ru.korvana.Korvana.metainfo.xml \
         share/icons/hicolor/scalable/apps/korvana.svg share/icons/hicolor/48x48/apps/korvana.png \
         share/icons/hicolor/256x256/apps/korvana.png share/korvana/server/korvana.sql \
         share/korvana/translations/korvana_ru.qm share/doc/korvana/copyright \
         share/doc/korvana/changelog.gz share/doc/korvana/ADMIN.md share/man/man1/korvana.1.gz \
         share/man/man1/korvana-report.1.gz; do
  [ -f "$prefix/$f" ] || fail "missing $f"
done
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$prefix/share/metainfo/ru.korvana.Korvana.metainfo.xml" >/dev/null \
    || fail "AppStream metadata does not validate"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/ru.korvana.Korvana.desktop" \
    || fail "the desktop entry does not validate"
fi

# From another working folder, with nothing pointing at the build or the sources.
cd /
unset KORVANA_DATA_DIR KORVANA_SOURCE_DIR
version=$("$program" --version)
[[ "$version" =~ ^Корвана\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed: $version"
"$program" --help | grep -q -- '--check' || fail "--help does not list --check"

MYSQL_PWD=${KORVANA_TEST_PASSWORD:-} "${client[@]}" -e "CREATE DATABASE $db CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"
MYSQL_PWD=${KORVANA_TEST_PASSWORD:-} "${client[@]}" "$db" < "$prefix/share/korvana/server/korvana.sql"
out=$(KORVANA_PASSWORD=${KORVANA_TEST_PASSWORD:-} "$program" --check --server "$KORVANA_TEST_HOST" \
        --port "$KORVANA_TEST_PORT" --user "${KORVANA_TEST_USER:-root}" --database "$db") \
  || { echo "$out"; fail "the installed program's check failed"; }
echo "$out"
grep -qx "Папка данных: $prefix/share/korvana" <<<"$out" || fail "data folder is not the installed one"
# The package takes the templates the repository tracks, nothing else of the folder.
if git -C "$sources" rev-parse --git-dir >/dev/null 2>&1; then
  tracked=$(git -C "$sources" ls-files reports/templates | xargs -n1 basename | sort)
else
  tracked=$(cd "$sources/reports/templates" && ls *.xml | sort)
fi
installed=$(ls -A "$prefix/share/korvana/reports" | sort)
[ "$installed" = "$tracked" ] || fail "the installed templates are not the tracked ones: $installed"
shipped=$(wc -l <<<"$tracked")

# The firm's folder: seeded once; a template the firm changed or deleted stays so when
# the package is installed again (an upgrade).
firm=$root/var/lib/korvana/reports
"$prefix/share/korvana/seed-reports" "$prefix/share/korvana/reports" "$firm"
[ "$(ls "$firm" | sort)" = "$tracked" ] || fail "the firm's reports folder was not seeded"
first=$(head -n1 <<<"$tracked"); second=$(sed -n 2p <<<"$tracked")
echo "<!-- the firm's own -->" > "$firm/$first"
rm "$firm/$second"
"$prefix/share/korvana/seed-reports" "$prefix/share/korvana/reports" "$firm"
grep -q "the firm's own" "$firm/$first" || fail "an upgrade overwrote the firm's template"
[ ! -e "$firm/$second" ] || fail "an upgrade brought back a template the firm deleted"
grep -qx "Шаблоны отчетов: $shipped в $prefix/share/korvana/reports" <<<"$out" \
  || fail "the installed reports folder does not hold the $shipped shipped templates"
grep -q "^Перевод программы: $prefix/share/korvana/translations/korvana_ru.qm$" <<<"$out" \
  || fail "the program's translation was not loaded from the installed folder"
grep -q "^Перевод Qt: /" <<<"$out" || fail "Qt's own translation was not found"
echo "install check: passed"
