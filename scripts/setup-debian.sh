#!/usr/bin/env bash
# Installs the Debian packages named in the given lists that are not installed yet:
#   scripts/setup-debian.sh scripts/debian-packages.txt [scripts/debian-test-packages.txt]
# Safe to run again: it asks apt only for what is missing. It waits while another apt or dpkg run holds
# the package database. Without root and without sudo it says what to install as root and stops.
set -euo pipefail

wanted=()
for list in "$@"; do
  while read -r line || [ -n "$line" ]; do
    name=${line%%#*}
    name=${name//[[:space:]]/}
    [ -n "$name" ] && wanted+=("$name")
  done <"$list"
done

# Installed counts also when dpkg has still to run triggers for the package: it is unpacked and
# configured, and the next dpkg run finishes the triggers by itself.
is_installed() {
  local status
  status=$(dpkg-query -W -f='${db:Status-Status}\n' "$1" 2>/dev/null) || return 1
  [[ $status =~ (^|$'\n')(installed|triggers-pending|triggers-awaited)($|$'\n') ]]
}

missing=()
for name in "${wanted[@]}"; do
  is_installed "$name" || missing+=("$name")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Tidewell needs Debian packages that are not installed; as root, run: apt-get install" \
      "--no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi

apt_get() {
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# The lock timeout covers the dpkg database only; the package lists have a lock of their own that
# apt-get update does not wait for, so wait for it here (as long as for the dpkg lock).
update_lists() {
  local output attempt
  for ((attempt = 0; attempt < 120; attempt++)); do
    if output=$(apt_get update -qq 2>&1); then
      [ -z "$output" ] || printf '%s\n' "$output" >&2
      return 0
    fi
    if [[ $output != *"Could not get lock"* ]]; then
      printf '%s\n' "$output" >&2
      return 1
    fi
    [ "$attempt" -gt 0 ] || echo "Waiting for another apt run to finish…" >&2
    sleep 5
  done
  printf '%s\n' "$output" >&2
  return 1
}

echo "Installing: ${missing[*]}" >&2
update_lists
apt_get install -y -qq --no-install-recommends "${missing[@]}"
