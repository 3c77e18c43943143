#!/usr/bin/env bash
# Room codes through two home routers, in network namespaces this test makes
# and removes itself (names "tf-i24a-<pid>-*", removed on every exit): a
# "public" network with tagfight-lobby, two routers doing NAT with nftables
# masquerade, and a home machine behind each, all on private addresses.
#   1. both routers port-restricted (Linux conntrack): the two headless games
#      meet by room code, punch through, and play a match to its end with the
#      same confirmed ticks;
#   2. a second machine behind router A meets the host at its own address
#      ("direct");
#   3. router B maps every destination to a new random port and drops
#      unsolicited inbound UDP (symmetric-like): punching cannot work, the
#      match goes through the lobby's relay and still ends identically.
# Prints the time from --join CODE to the select screen of each case.
# Needs root (as in CI); elsewhere it says why and is skipped (status 77).
#   rooms_through_routers.sh GAME LOBBY
set -uo pipefail
game=${1:?usage: rooms_through_routers.sh GAME LOBBY}
lobby=${2:?usage: rooms_through_routers.sh GAME LOBBY}

if [ "$(id -u)" != 0 ]; then
  echo "skipped: the router test makes network namespaces, which needs root (CI runs it as root)"
  exit 77
fi
for tool in ip nft; do
  command -v $tool >/dev/null || { echo "skipped: $tool is not installed (setup.sh installs iproute2 and nftables)"; exit 77; }
done

tag="tf-i24a-$$"
work=$(mktemp -d "${TMPDIR:-/tmp}/tagfight-test-XXXXXX")
pids=()
namespaces=()
# Every process left in one of this test's namespaces is this test's own.
remove_namespaces() {
  local n pid
  for n in "${namespaces[@]}"; do
    for pid in $(ip netns pids "$n" 2>/dev/null); do kill -9 "$pid" 2>/dev/null; done
    ip netns del "$n" 2>/dev/null
  done
  namespaces=()
}
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  remove_namespaces
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() { echo "FAIL: $*"; for f in "$work"/*.err; do [ -f "$f" ] && { echo "--- $f"; tail -20 "$f"; }; done; exit 1; }

ns() { echo "$tag-$1"; }
in_ns() { local n=$1; shift; ip netns exec "$(ns "$n")" "$@"; }

make_ns() {
  ip netns add "$(ns "$1")" || fail "cannot make the namespace $(ns "$1")"
  namespaces+=("$(ns "$1")")
  ip -n "$(ns "$1")" link set lo up
}

# A router's nftables rules: NAT out of "wan" (masquerade and its options),
# and nothing in from "wan" that is not an answer, neither to the home nor
# to the router itself (as home routers do: a router that took an
# unsolicited datagram for itself would hold its port, and the answer to
# the home machine's own punch would go out from another).
router_rules() {
  cat <<NFT
table ip nat {
  chain outbound {
    type nat hook postrouting priority 100; policy accept;
    oif "wan" $1
  }
}
table ip filter {
  chain inbound {
    type filter hook forward priority 0; policy accept;
    iif "wan" ct state established,related accept
    iif "wan" drop
  }
  chain own {
    type filter hook input priority 0; policy accept;
    iif "wan" ct state established,related accept
    iif "wan" drop
  }
}
NFT
}

# The networks: public 10.99.0.0/24 (lobby .1, router A .2, router B .3),
# home A 192.168.1.0/24 (ha .2 and a second machine hc .3), home B
# 192.168.2.0/24 (hb .2).
build() {
  local symmetric_b=$1
  for n in pub ra rb ha hb hc; do make_ns $n; done
  ip -n "$(ns pub)" link add br0 type bridge
  ip -n "$(ns pub)" addr add 10.99.0.1/24 dev br0
  ip -n "$(ns pub)" link set br0 up
  local r h i=2
  for r in a b; do
    ip -n "$(ns pub)" link add p$r type veth peer name wan netns "$(ns r$r)"
    ip -n "$(ns pub)" link set p$r master br0 up
    ip -n "$(ns r$r)" addr add 10.99.0.$i/24 dev wan
    ip -n "$(ns r$r)" link set wan up
    local net=$([ $r = a ] && echo 1 || echo 2) homes=$([ $r = a ] && echo "a:2 c:3" || echo "b:2") home
    ip -n "$(ns r$r)" link add lan type bridge
    ip -n "$(ns r$r)" addr add 192.168.$net.1/24 dev lan
    ip -n "$(ns r$r)" link set lan up
    for home in $homes; do
      h=${home%:*}
      ip -n "$(ns r$r)" link add l$h type veth peer name eth0 netns "$(ns h$h)"
      ip -n "$(ns r$r)" link set l$h master lan up
      ip -n "$(ns h$h)" addr add 192.168.$net.${home#*:}/24 dev eth0
      ip -n "$(ns h$h)" link set eth0 up
      ip -n "$(ns h$h)" route add default via 192.168.$net.1
    done
    in_ns r$r sysctl -qw net.ipv4.ip_forward=1
    i=$((i + 1))
  done
  # Router A masquerades; conntrack lets in only answers to what went out
  # (port-restricted). Router B the same, or with a new random port for
  # every destination (symmetric-like).
  router_rules masquerade | in_ns ra nft -f - || fail "nftables refused router A's rules"
  router_rules "masquerade$([ "$symmetric_b" = yes ] && echo " random")" | in_ns rb nft -f - ||
    fail "nftables refused router B's rules"
}

teardown() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  pids=()
  remove_namespaces
}

# A headless game in a namespace: name, namespace, script, arguments...
start_game() {
  local name=$1 where=$2 script=$3; shift 3
  printf '%b' "$script" >"$work/$name.txt"
  ip netns exec "$(ns "$where")" env HOME="$work/home-$name" "$game" --headless --trace "$work/$name.jsonl" --script "$work/$name.txt" \
    "$@" >/dev/null 2>"$work/$name.err" &
  pids+=($!)
  last_pid=$!
}

# Waits (bounded) for a started process to end; its status.
wait_game() {
  local pid=$1 n
  for n in $(seq 1 300); do
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; return $?; fi
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 124
}

ticks() { grep '"ev":"tick"' "$1" | sed 's/^{"t":[0-9]*,//'; }
# Milliseconds from the guest's join to its select screen.
join_to_select() {
  local join select
  join=$(grep -m1 '"what":"join"' "$1" | sed 's/^{"t":\([0-9]*\),.*/\1/')
  select=$(grep -m1 '"ev":"screen","state":1' "$1" | sed 's/^{"t":\([0-9]*\),.*/\1/')
  [ -n "$join" ] && [ -n "$select" ] && echo $((select - join)) || echo "?"
}

play_case() {
  local name=$1 want_path=$2 guest_home=${3:-hb}
  "$lobby" --help >/dev/null || fail "$lobby does not run"
  ip netns exec "$(ns pub)" "$lobby" --bind 10.99.0.1 --port 7380 >/dev/null 2>"$work/lobby-$name.err" &
  pids+=($!)
  local lobby_pid=$!
  sleep 0.3
  start_game host-$name ha '7000 tap R\n' --host 7370 --lobby 10.99.0.1 --seed 3 --quit-after 24000
  local host_pid=$last_pid
  local code="" n
  for n in $(seq 1 100); do
    code=$(grep -o 'room code [A-Z]\{6\}' "$work/host-$name.err" | head -1 | cut -c11-)
    [ -n "$code" ] && break
    sleep 0.05
  done
  [ -n "$code" ] || fail "$name: the host got no room code"
  start_game guest-$name $guest_home '7000 tap R\n10000 tap Esc\n' --join "$code" --lobby 10.99.0.1:7380 --quit-after 22000
  local guest_pid=$last_pid
  wait_game "$guest_pid" || fail "$name: the guest did not end cleanly"
  wait_game "$host_pid" || fail "$name: the host did not end cleanly"
  local path
  path=$(grep -o '"what":"path","path":"[a-z]*"' "$work/guest-$name.jsonl" | head -1 | sed 's/.*"path":"//; s/"//')
  [ "$path" = "$want_path" ] || fail "$name: the guest's path was \"$path\", not \"$want_path\""
  local host_ticks guest_ticks
  host_ticks=$(ticks "$work/host-$name.jsonl")
  guest_ticks=$(ticks "$work/guest-$name.jsonl")
  [ "$(echo "$host_ticks" | wc -l)" -gt 20 ] || fail "$name: no match was played"
  [ "$host_ticks" = "$guest_ticks" ] || fail "$name: the two machines' confirmed ticks differ"
  grep -q '"what":"summary"' "$work/host-$name.jsonl" || fail "$name: the host's match did not end"
  grep -q '"what":"resync"' "$work/host-$name.jsonl" && fail "$name: the match needed a resync"
  kill "$lobby_pid"
  wait "$lobby_pid" || fail "$name: the lobby did not stop cleanly on SIGTERM"
  echo "ok: $name: room $code, path $path, $(echo "$host_ticks" | wc -l) identical ticks," \
       "join to select screen $(join_to_select "$work/guest-$name.jsonl") ms"
}

build no
play_case punched punched
play_case direct direct hc
teardown
build yes
play_case relayed relayed
teardown
echo "ok: both cases"
