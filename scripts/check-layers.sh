#!/usr/bin/env bash
# Fails on an #include that breaks the layering of the game's code:
#   engine -> kits | services -> game -> content -> app
# (a layer includes only its own headers and the layers left of it; kits and
# services are peers that do not include each other; nothing includes tests/).
# Inside the engine, a module includes only the modules it links, as declared
# by the fc_add_module lines of CMakeLists.txt.
# Third-party backends (Bullet, Recast/Detour, SDL, GL/epoxy, SQLite, stb,
# libpng, cpp-httplib) are included only under engine/, and an engine header
# that pulls one in (directly or through another engine header) is not
# included from outside engine/ either.
# tests/ and bench/ may use anything: they test the layers, they are not one.
# Usage: scripts/check-layers.sh [ROOT]   (ROOT defaults to the repository)
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$ROOT"

LAYERS=(engine kits services game content app)
present=()
for d in "${LAYERS[@]}"; do [ -d "$d" ] && present+=("$d"); done

# "engine_nav engine_core engine_physics" per line: a module and what it links.
modules="$(sed -nE 's/^[[:space:]]*fc_add_module\(([^)]*)\).*/\1/p' CMakeLists.txt)"

# file:line:text of every include line of the layers' sources.
includes="$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inl' \
  '^[[:space:]]*#[[:space:]]*include' "${present[@]}" || true)"

report="$(printf '%s\n' "$includes" | awk -v modules="$modules" '
function rank(layer) {
  if (layer == "engine") return 0
  if (layer == "kits" || layer == "services") return 1
  if (layer == "game") return 2
  if (layer == "content") return 3
  if (layer == "app") return 4
  return -1
}
function top(path) { sub(/\/.*/, "", path); return path }
function module_of(path,   parts) { split(path, parts, "/"); return parts[2] }
function is_backend(name) {
  return name ~ /^(SDL2?\/|SDL[A-Za-z0-9_]*\.h$|epoxy\/|GL\/|GLES[0-9]*\/|btBullet|Bullet(Collision|Dynamics|SoftBody)?\/|LinearMath\/|Recast|Detour|DebugDraw|sqlite3|stb\/|stb_|png\.h$|pngconf\.h$|httplib\.h$)/
}
function add_dep(mod, dep) { deps[mod, dep] = 1 }
# May engine module a include engine module b? Its own, and what it links, transitively.
function may_link(a, b,   seen, queue, head, tail, m, k, parts) {
  if (a == b) return 1
  head = 0; tail = 0; queue[tail++] = a; seen[a] = 1
  while (head < tail) {
    m = queue[head++]
    for (k in deps) {
      split(k, parts, SUBSEP)
      if (parts[1] == m && !(parts[2] in seen)) {
        if (parts[2] == b) return 1
        seen[parts[2]] = 1; queue[tail++] = parts[2]
      }
    }
  }
  return 0
}
BEGIN {
  n = split(modules, lines, "\n")
  for (i = 1; i <= n; i++) {
    c = split(lines[i], words, /[[:space:]]+/)
    first = 0
    for (j = 1; j <= c; j++) {
      if (words[j] == "") continue
      w = words[j]; sub(/^engine_/, "", w)
      if (!first) { mod = w; known[mod] = 1; first = 1 } else add_dep(mod, w)
    }
  }
}
{
  # file:line:#include ...
  file = $0; sub(/:.*/, "", file)
  rest = substr($0, length(file) + 2)
  line = rest; sub(/:.*/, "", line)
  text = substr(rest, length(line) + 2)
  if (match(text, /"[^"]+"/)) { name = substr(text, RSTART + 1, RLENGTH - 2); quoted = 1 }
  else if (match(text, /<[^>]+>/)) { name = substr(text, RSTART + 1, RLENGTH - 2); quoted = 0 }
  else next
  where = file ":" line ": "
  from = top(file)

  if (is_backend(name)) {
    if (from != "engine")
      print where "backend header <" name "> outside engine/ (wrap it in an engine module)"
    else if (file ~ /\.(h|hpp|inl)$/)
      carrier[file] = 1
    next
  }
  if (!quoted) next

  to = top(name)
  if (rank(to) < 0) {
    if (to == "tests" || to == "bench")
      print where "\"" name "\" is test code; the layers do not include tests/ or bench/"
    else
      print where "\"" name "\": include project headers by their path from the repository root"
    next
  }
  if (from == "engine") edges[file] = edges[file] " " name
  else outside[++outsideCount] = where "\t" name
  if (rank(to) > rank(from))
    print where from "/ includes \"" name "\" from the higher layer " to "/"
  else if (rank(to) == rank(from) && to != from)
    print where from "/ and " to "/ are peers and do not include each other (\"" name "\")"
  else if (from == "engine" && to == "engine") {
    a = module_of(file); b = module_of(name)
    if (!(a in known)) print where "engine/" a "/ is not a module of CMakeLists.txt"
    else if (!(b in known)) print where "\"" name "\" is in engine/" b "/, not a module of CMakeLists.txt"
    else if (!may_link(a, b))
      print where "engine/" a " includes engine/" b " but does not link it (fc_add_module in CMakeLists.txt)"
  }
}
END {
  # Engine headers that bring a backend with them, through any chain of engine headers.
  do {
    grew = 0
    for (f in edges) {
      if (f in carrier || f !~ /\.(h|hpp|inl)$/) continue
      c = split(edges[f], names, " ")
      for (j = 1; j <= c; j++) if (names[j] in carrier) { carrier[f] = 1; grew = 1; break }
    }
  } while (grew)
  for (i = 1; i <= outsideCount; i++) {
    split(outside[i], parts, "\t")
    if (parts[2] in carrier)
      print parts[1] "\"" parts[2] "\" brings a backend header outside engine/ (keep it to engine .cpp files)"
  }
}
')"

if [ -n "$report" ]; then
  printf '%s\n' "$report" >&2
  echo "check-layers: $(printf '%s\n' "$report" | wc -l) include(s) break the layering" >&2
  exit 1
fi
echo "check-layers: $(printf '%s\n' "$includes" | grep -c . || true) includes in ${present[*]}: layering holds"
