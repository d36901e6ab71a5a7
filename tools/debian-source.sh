# Fetches Debian's source packages without touching the system's apt: a private apt configuration
# (its own sources list with deb-src lines for the mirrors the system's apt already names, its own
# lists and cache folders) in a folder of the caller's. Sourced by the scripts that build libraries
# from Debian's sources (tools/native-libs.sh, tools/web/deps.sh), each with a folder of its own, so
# the two can run at once; it defines two functions:
#
#   debian_source_setup DIR LOG     writes the configuration into DIR, points APT_CONFIG at it and
#                                   reads the mirror's source lists (apt-get update; output in LOG)
#   debian_source_fetch DIR SRC VERSION DEST
#                                   downloads SRC at VERSION (once: kept in DIR/sources; the current
#                                   version when that one is gone from the mirror) and unpacks it,
#                                   Debian's patches applied, into DEST
#
# Both return non-zero, with apt's own words on standard error, when the mirror cannot be read or the
# package is not there; the caller decides what that means.

debian_source_setup() {
  local apt_root="$1" log="$2" f
  mkdir -p "$apt_root/lists/partial" "$apt_root/archives/partial" "$apt_root/sources.list.d" "$apt_root/state"
  : >"$apt_root/sources.list"
  rm -f "$apt_root/sources.list.d/"*
  # The same mirrors and suites as the system's binary sources, as source lines.
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt_root/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_root/sources.list.d/$(basename "$f")"
  done
  cat >"$apt_root/apt.conf" <<EOF
Dir::State "$apt_root/state";
Dir::State::Lists "$apt_root/lists";
Dir::State::status "/var/lib/dpkg/status";
Dir::Cache "$apt_root";
Dir::Cache::archives "$apt_root/archives";
Dir::Etc::SourceList "$apt_root/sources.list";
Dir::Etc::SourceParts "$apt_root/sources.list.d";
APT::Sandbox::User "root";
Acquire::Languages "none";
EOF
  export APT_CONFIG="$apt_root/apt.conf"
  # apt-get update succeeds with a warning when a mirror cannot be reached: no source list read
  # means nothing can be fetched.
  if ! apt-get -q -o Debug::NoLocking=1 update >"$log" 2>&1 || grep -q '^\(W\|E\): \(Failed\|Some index files failed\)' "$log"; then
    cat "$log" >&2
    return 1
  fi
}

debian_source_fetch() {
  local src="$2" v="$3" dest="$4"
  local dl="$1/sources/$src-${v:-latest}" dsc
  if [ ! -f "$dl/.fetched" ]; then
    rm -rf "$dl"
    mkdir -p "$dl"
    if ! (cd "$dl" && apt-get -q -o Debug::NoLocking=1 source --download-only "$src${v:+=$v}" >fetch.log 2>&1); then
      echo "$src $v is not on the mirror; taking its current version" >&2
      (cd "$dl" && apt-get -q -o Debug::NoLocking=1 source --download-only "$src" >fetch.log 2>&1) || {
        cat "$dl/fetch.log" >&2
        return 1
      }
    fi
    touch "$dl/.fetched"
  fi
  dsc="$(ls "$dl"/*.dsc | head -1)"
  rm -rf "$dest"
  mkdir -p "$(dirname "$dest")"
  dpkg-source --no-check -x "$dsc" "$dest" >/dev/null
}

# debian_source_versions: for each "SOURCE BINARY" line of the caller's array `sources`, the source
# version of the installed BINARY package into the caller's version[SOURCE], and " SOURCE=VERSION"
# added to the caller's key_text.
debian_source_versions() {
  local line src bin v
  for line in "${sources[@]}"; do
    read -r src bin <<<"$line"
    v="$(dpkg-query -W -f='${source:Version}' "$bin" 2>/dev/null || true)"
    version[$src]="$v"
    key_text+=" $src=${v:-any}"
  done
}

# debian_source_prefix CACHE NAME SCRIPT: the folder named after key_text and SCRIPT's text,
# CACHE/NAME-KEY, into `prefix` (and the key into `key`); then waits for any other build of NAME
# and holds CACHE/NAME.lock until the caller exits: one build at a time, a second run takes what
# the first built.
debian_source_prefix() {
  key_text+=" script=$(sha256sum "$3" | cut -c1-16)"
  key="$(printf '%s' "$key_text" | sha256sum | cut -c1-12)"
  prefix="$1/$2-$key"
  mkdir -p "$1"
  exec 9>"$1/$2.lock"
  flock 9
}
