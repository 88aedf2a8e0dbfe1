#!/bin/sh
# The gm2 adapter's own cost on a program importing thousands of modules: listing them, handing the listing over, deciding what to compile.
#
#     sh bench/gm2-adapter-bench.sh [COUNT...]        (default: 1000 5000)
#
# For each count, a program imports that many modules of its own (each a .def and a .mod). gm2 is
# replaced by a stand-in that tells the real library root and compiles nothing, so the figures are
# the adapter's alone, in the compile script's order (GENMAKE, then M2COMP taking its hand-over):
#   first compile   no objects yet: from GENMAKE's start to M2COMP's first call of gm2
#   up to date      every object current: GENMAKE and M2COMP whole (gm2 called for the program)
# Goal: 5,000 modules listed and handed over within 2 s. Wall time and processor time (user +
# system) are shown; the machine may be shared, so the processor time is the steadier figure.
set -u

tools=$(cd "$(dirname "$0")/../toolchains/gm2" && pwd) || exit 1
if ! command -v gm2 >/dev/null 2>&1; then
    echo "gm2 is not installed"
    exit 1
fi
root=$(gm2 -print-file-name=m2)
key=$(printf '%s' "${M2FLAGS-"-fsoft-check-all -g"}" | cksum)
mark="-frandom-seed=m2flags-${key%% *}-${key##* }"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run" "$work/cache" "$work/bin"
XDG_RUNTIME_DIR=$work/run
XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR XDG_CACHE_HOME
unset M2LIB

# The stand-in: the library root when asked; for a compile, the time of the first one is noted
# and, when asked to, the M2COMP that called it is stopped there.
cat >"$work/bin/gm2" <<EOF
#!/bin/sh
case \$1 in
    -print-file-name=m2) echo '$root'; exit 0 ;;
esac
[ -e "\$BENCH_FIRST" ] || date +%s%N >"\$BENCH_FIRST"
[ -z "\$BENCH_STOP" ] || kill \$PPID
exit 0
EOF
chmod +x "$work/bin/gm2"
PATH=$work/bin:$PATH
export PATH

# Writes program Prog importing modules M1 … M$1 into the current folder.
make_program() {
    i=1
    while [ "$i" -le "$1" ]; do
        printf 'DEFINITION MODULE M%d;\nPROCEDURE P;\nEND M%d.\n' "$i" "$i" >"M$i.def"
        printf 'IMPLEMENTATION MODULE M%d;\nPROCEDURE P; BEGIN END P;\nEND M%d.\n' "$i" "$i" >"M$i.mod"
        i=$((i + 1))
    done
    {
        echo "MODULE Prog;"
        i=1
        while [ "$i" -le "$1" ]; do
            echo "IMPORT M$i;"
            i=$((i + 1))
        done
        echo "BEGIN"
        echo "END Prog."
    } >Prog.mod
}

# Runs GENMAKE and M2COMP as the compile script does, from one shell, and prints the wall time in
# milliseconds of GENMAKE, and from GENMAKE's start to $1 ("first" for the first call of gm2, "end"),
# then the processor time of the two in milliseconds.
measure() {
    rm -f first
    BENCH_FIRST=$PWD/first BENCH_STOP=$([ "$1" = first ] && echo 1) sh -c '
        start=$(date +%s%N)
        "$0/GENMAKE.EXE" Prog >/dev/null
        middle=$(date +%s%N)
        "$0/M2COMP.exe" Prog /m >/dev/null 2>&1
        end=$(date +%s%N)
        echo "$start $middle $end"
        times' "$tools" >figures
    read -r start middle end <figures
    [ "$1" = end ] || end=$(cat first)
    # The second line of "times": the processor time of the shell's children, as "1m2.5s 0m0.3s".
    cpu=$(sed -n 3p figures | awk '{
        n = split($0, t, " ")
        for (i = 1; i <= n; i++) { split(t[i], p, "m"); ms += (p[1] * 60 + p[2]) * 1000 }
        printf "%d", ms }')
    echo "$(((middle - start) / 1000000)) $(((end - start) / 1000000)) $cpu"
}

printf '%8s  %-14s %12s %12s %10s\n' modules case "GENMAKE ms" "total ms" "cpu ms"
counts=${*:-1000 5000}
for count in $counts; do
    mkdir "$work/$count"
    cd "$work/$count" || exit 1
    make_program "$count"
    touch -d '1 minute ago' ./*.def ./*.mod
    measure first >row
    read -r genmake total cpu <row
    printf '%8d  %-14s %12d %12d %10d\n' "$count" "first compile" "$genmake" "$total" "$cpu"
    # Current objects carry the mark of today's options, as gm2 records it in them.
    for source in ./M*.mod; do
        printf '%s\n' "$mark" >"${source%.mod}.o"
    done
    printf '%s\n' "$mark" >Prog.o
    measure end >row
    read -r genmake total cpu <row
    printf '%8d  %-14s %12d %12d %10d\n' "$count" "up to date" "$genmake" "$total" "$cpu"
    cd "$work" || exit 1
done
echo "goal: 5000 modules listed and handed over within 2000 ms"
