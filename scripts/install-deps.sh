#!/usr/bin/env bash
# Installs the Debian packages the build needs; with --test-locale it also generates the
# comma-decimal locale the tests run scripts under (de_DE.UTF-8). Run as root on a fresh machine;
# as another user it only checks that nothing is missing. Running it again changes nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
test_locale=de_DE.UTF-8
want_locale=false
[ "${1:-}" = "--test-locale" ] && want_locale=true
mapfile -t pkgs < <(grep -v '^\s*#' "$here/packages.txt" | grep -v '^\s*$')
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# Whether the test locale is generated, or not wanted (locale -a spells it de_DE.utf8).
locale_ready() { ! $want_locale || locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; }

if [ ${#missing[@]} -eq 0 ] && locale_ready; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  [ ${#missing[@]} -eq 0 ] || echo "missing packages (install them as root): ${missing[*]}" >&2
  locale_ready || echo "missing locale $test_locale (run this script as root to generate it)" >&2
  exit 1
fi
if [ ${#missing[@]} -ne 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y "${missing[@]}"
fi
if ! locale_ready; then
  # Enabled in /etc/locale.gen as well, so that a later locale-gen keeps it.
  if grep -q "^#\s*$test_locale UTF-8" /etc/locale.gen; then
    sed -i "s/^#\s*$test_locale UTF-8/$test_locale UTF-8/" /etc/locale.gen
  elif ! grep -q "^$test_locale UTF-8" /etc/locale.gen; then
    echo "$test_locale UTF-8" >> /etc/locale.gen
  fi
  locale-gen
  locale_ready || { echo "could not generate the locale $test_locale" >&2; exit 1; }
fi
