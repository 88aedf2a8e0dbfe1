#!/bin/sh
# Builds and runs small Modula-2 programs through the gm2 adapter, called as the editor's scripts call it.
set -u

script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
tools=$(cd "$(dirname "$0")/../../toolchains/gm2" && pwd) || exit 1
fixtures=$(cd "$(dirname "$0")/../data/gm2" && pwd) || exit 1
if ! command -v gm2 >/dev/null 2>&1; then
    echo "gm2 is not installed: skipped"
    exit 77
fi
pim=$(gm2 -print-file-name=m2)/m2pim

passed=0
failed=0

# Fails the current case with a reason and the captured output.
fail() {
    echo "  $1"
    sed 's/^/    | /' out
    exit 1
}

# Runs one tool as the editor's scripts do, its standard output appended to the capture file;
# the editor sees nothing else, so standard error must stay empty.
tool() {
    program=$1
    shift
    "$tools/$program" "$@" >>out 2>err
    [ ! -s err ] || fail "$program wrote to standard error: $(cat err)"
}

compile() {
    : >out
    tool GENMAKE.EXE "$1"
    tool M2COMP.exe "$1" /m
}

link() {
    : >out
    tool M2LINK.exe "$1" /k
}

expect_line() {
    grep -q -e "$1" out || fail "no line matches: $1"
}

expect_no_line() {
    ! grep -q -e "$1" out || fail "a line matches: $1"
}

expect_run() {
    [ -x "./$1" ] || fail "program $1 was not built"
    actual=$(./"$1")
    [ "$actual" = "$2" ] || fail "$1 printed '$actual', expected '$2'"
}

# Writes the lines after the file name, with CR LF breaks as the editor saves them.
source_file() {
    name=$1
    shift
    printf '%s\r\n' "$@" >"$name"
}

# Starts one case in the background, in a fresh folder and a subshell of its own, with per-user
# folders of its own for the hand-over and the objects cache; the cases share nothing, so they run
# side by side and are reported in order afterwards.
start_case() {
    mkdir "$work/$1"
    mkdir -m 700 "$work/$1.run" "$work/$1.cache"
    (cd "$work/$1" && export XDG_RUNTIME_DIR="$work/$1.run" XDG_CACHE_HOME="$work/$1.cache" && "$1") >"$work/$1.log" 2>&1 &
    echo "$!" >"$work/$1.pid"
}

report_case() {
    wait "$(cat "$work/$1.pid")"
    status=$?
    cat "$work/$1.log"
    if [ "$status" -eq 0 ]; then
        passed=$((passed + 1))
    else
        echo "FAILED: $1"
        failed=$((failed + 1))
    fi
}

hello_program() {
    source_file "$1.mod" "MODULE $1;" "FROM InOut IMPORT WriteString, WriteLn;" \
        "BEGIN" "  WriteString('Hola'); WriteLn" "END $1."
}

hello_world() {
    hello_program hola
    compile hola
    expect_line "^GENMAKE: dependencias de hola (hola.mod)$"
    expect_line "^  + de la biblioteca de gm2: InOut$"
    expect_line "^M2COMP: sin errores.$"
    link hola
    expect_line "^M2LINK: creado ./hola$"
    expect_run hola "Hola"
}

local_modules_compile_first() {
    source_file Util.def "DEFINITION MODULE Util;" "PROCEDURE Diez(): INTEGER;" "END Util."
    source_file Util.mod "IMPLEMENTATION MODULE Util;" \
        "PROCEDURE Diez(): INTEGER; BEGIN RETURN 10 END Diez;" "END Util."
    source_file Pila.def "DEFINITION MODULE Pila;" "PROCEDURE Push(x: INTEGER);" \
        "PROCEDURE Pop(): INTEGER;" "END Pila."
    source_file Pila.mod "IMPLEMENTATION MODULE Pila;" "IMPORT Util;" \
        "VAR s: ARRAY [0..9] OF INTEGER; n: CARDINAL;" \
        "PROCEDURE Push(x: INTEGER); BEGIN s[n] := x; INC(n) END Push;" \
        "PROCEDURE Pop(): INTEGER; BEGIN DEC(n); RETURN s[n] * Util.Diez() END Pop;" \
        "BEGIN n := 0" "END Pila."
    source_file prog.mod "MODULE prog;" "FROM InOut IMPORT WriteInt, WriteLn;" "IMPORT Pila;" \
        "BEGIN Pila.Push(4); WriteInt(Pila.Pop(), 0); WriteLn" "END prog."
    compile prog
    expect_line "^  Util  *Util.mod$"
    expect_line "^  Pila  *Pila.mod$"
    [ "$(grep compilando out | tr '\n' ' ')" = \
        "M2COMP: compilando Util.mod M2COMP: compilando Pila.mod M2COMP: compilando prog.mod " ] ||
        fail "imports were not compiled first, deepest first"
    link prog
    expect_run prog "40"

    # Up-to-date objects are kept; an object older than its definition module is rebuilt.
    touch -d 2000-01-01 Util.o
    compile prog
    [ "$(grep compilando out | tr '\n' ' ')" = \
        "M2COMP: compilando Util.mod M2COMP: compilando prog.mod " ] ||
        fail "only the stale Util.o and the main module should compile"
}

upper_case_files() {
    source_file COSA.DEF "DEFINITION MODULE COSA;" "PROCEDURE Hacer;" "END COSA."
    source_file COSA.MOD "IMPLEMENTATION MODULE COSA;" "FROM InOut IMPORT WriteString;" \
        "PROCEDURE Hacer; BEGIN WriteString('Cosa') END Hacer;" "END COSA."
    source_file HOLA.MOD "MODULE HOLA;" "FROM InOut IMPORT WriteLn;" "IMPORT COSA;" \
        "BEGIN COSA.Hacer; WriteLn" "END HOLA."
    compile HOLA
    expect_line "^  COSA  *COSA.MOD$"
    expect_line "^M2COMP: compilando COSA.MOD$"
    [ -f COSA.o ] || fail "object COSA.o expected"
    [ -f HOLA.o ] || fail "object HOLA.o expected"
    link HOLA
    expect_run HOLA "Cosa"
}

syntax_error_leaves_no_object() {
    echo "an object from an earlier compile" >mal.o
    source_file mal.mod "MODULE mal;" "VAR x: INTEGER;" "BEGIN" "  x := ;" "END mal."
    compile mal
    expect_line "^mal.mod:4:[0-9]*: error: "
    expect_line "^M2COMP: hay errores.$"
    [ ! -e mal.o ] || fail "the old mal.o survived a failed compile"
}

# The file-name advice names the module only when the source's heading names it: a warning at
# the heading, and the link's failure says which file name the module needs.
module_named_unlike_its_file() {
    source_file hola.mod "MODULE adios;" "BEGIN" "END adios."
    compile hola
    expect_line "^hola.mod:1:8: warning: el fichero contiene el $(printf 'm\363dulo') adios y debe llamarse adios.mod.$"
    expect_line "^M2COMP: sin errores.$"
    link hola
    expect_line "^M2LINK: falta el $(printf 'm\363dulo') adios: $(printf 'est\341') en hola.mod, y el fichero debe llamarse adios.mod.$"
    expect_line "^M2LINK: no se ha podido enlazar hola.$"
    source_file e.mod "<* ASSIGN(CheckIndex, TRUE) *>" "MODULE e;" "BEGIN" "END e."
    compile e
    expect_line "^e.mod:1:[0-9]*: error: "
    ! grep -q "aviso" out || fail "advice about a module name nobody knows"
}

# Each program stops at run time on its own line (a function without RETURN at its END) with
# gm2's message there, FILE:LINE:COL: the checks are on by default, in dialect $1 (ISO when the
# program imports SWholeIO).
runtime_checks() {
    if [ "$1" = iso ]; then
        uses="IMPORT SWholeIO;"
    else
        uses="IMPORT InOut;"
    fi
    source_file Indice.mod "MODULE Indice;" "$uses" "VAR v: ARRAY [0..4] OF INTEGER; i: INTEGER;" \
        "BEGIN i := 7;" "  v[i] := 1" "END Indice."
    source_file Rango.mod "MODULE Rango;" "$uses" "VAR s: [1..10]; n: INTEGER;" \
        "BEGIN n := 20;" "  s := n" "END Rango."
    source_file Nulo.mod "MODULE Nulo;" "$uses" "VAR p: POINTER TO INTEGER;" \
        "BEGIN p := NIL;" "  p^ := 1" "END Nulo."
    source_file Division.mod "MODULE Division;" "$uses" "VAR d, x: INTEGER;" \
        "BEGIN d := 0;" "  x := 10 DIV d" "END Division."
    source_file Retorno.mod "MODULE Retorno;" "$uses" "VAR x: INTEGER;" \
        "PROCEDURE Signo(n: INTEGER): INTEGER;" "BEGIN IF n > 0 THEN RETURN 1 END" "END Signo;" \
        "BEGIN x := Signo(0)" "END Retorno."
    for entry in Indice:5 Rango:5 Nulo:5 Division:5 Retorno:6; do
        name=${entry%:*}
        compile "$name"
        expect_line "^M2COMP: sin errores.$"
        if [ "$1" = iso ]; then
            expect_line "^M2COMP: dialecto ISO ("
        fi
        link "$name"
        expect_line "^M2LINK: creado ./$name$"
        if ./"$name" >out 2>&1; then
            fail "$name ran on past its error in $1"
        fi
        expect_line "^$name.mod:${entry#*:}:[0-9][0-9]*:"
    done
}

runtime_checks_pim() {
    runtime_checks pim
}

runtime_checks_iso() {
    runtime_checks iso
}

# M2FLAGS replaces the compile options, as words that no shell reads; an object compiled with
# other options than the current ones is compiled anew, and the link says it when it is not.
options_from_the_environment() {
    source_file Cota.def "DEFINITION MODULE Cota;" "PROCEDURE Poner(n: INTEGER);" "END Cota."
    source_file Cota.mod "IMPLEMENTATION MODULE Cota;" "VAR s: [1..10];" \
        "PROCEDURE Poner(n: INTEGER);" "BEGIN s := n" "END Poner;" "END Cota."
    source_file usa.mod "MODULE usa;" "IMPORT Cota;" "BEGIN Cota.Poner(20)" "END usa."
    compile usa
    link usa
    ./usa >out 2>&1 && fail "the checks were off by default"
    expect_line "^Cota.mod:4:[0-9][0-9]*:"

    M2FLAGS=
    export M2FLAGS
    link usa
    expect_line "^M2LINK: aviso: Cota.o se $(printf 'compil\363') con otras opciones que las de ahora (M2FLAGS): compile usa de nuevo.$"
    expect_line "^M2LINK: creado ./usa$"
    compile usa
    [ "$(grep compilando out | tr '\n' ' ')" = "M2COMP: compilando Cota.mod M2COMP: compilando usa.mod " ] ||
        fail "a module compiled with the checks was not compiled anew without them"
    link usa
    expect_no_line "aviso"
    ./usa >out 2>&1 || fail "M2FLAGS empty left the checks on"

    M2FLAGS='$(touch CANARY) `touch CANARY` *'
    compile usa
    expect_line "^M2COMP: hay errores.$"
    [ ! -e CANARY ] || fail "M2FLAGS ran a command"
    unset M2FLAGS
}

# Stands in for a program left by an earlier successful link.
old_program() {
    printf '#!/bin/sh\necho old\n' >"$1"
    chmod +x "$1"
}

failed_link_removes_old_program() {
    source_file Dato.def "DEFINITION MODULE Dato;" "PROCEDURE Valor(): INTEGER;" "END Dato."
    source_file Dato.mod "IMPLEMENTATION MODULE Dato;" \
        "PROCEDURE Valor(): INTEGER; BEGIN RETURN 5 END Valor;" "END Dato."
    source_file usa.mod "MODULE usa;" "FROM InOut IMPORT WriteInt, WriteLn;" "IMPORT Dato;" \
        "BEGIN WriteInt(Dato.Valor(), 0); WriteLn" "END usa."
    compile usa

    # The linker itself fails: Dato.o holds no code.
    echo "not an object" >Dato.o
    old_program usa
    link usa
    expect_line "undefined reference"
    expect_line "^M2LINK: no se ha podido enlazar usa.$"
    [ ! -e usa ] || fail "the old program survived a failed link"

    # An object is missing: the link is refused with a clear line.
    rm Dato.o
    old_program usa
    link usa
    expect_line "^M2LINK: falta Dato.o: compile Dato.mod.$"
    [ ! -e usa ] || fail "the old program survived a refused link"
}

library_path_in_environment() {
    LIBRARY_PATH=$work/nada
    export LIBRARY_PATH
    hello_program hola
    compile hola
    expect_line "^M2COMP: sin errores.$"
    link hola
    expect_run hola "Hola"
}

m2lib_is_gm2_pim_library() {
    M2LIB=$pim
    export M2LIB
    source_file cuenta.mod "MODULE cuenta;" "FROM StrIO IMPORT WriteString, WriteLn;" \
        "FROM NumberIO IMPORT WriteCard;" "BEGIN WriteString('n='); WriteCard(42, 0); WriteLn" \
        "END cuenta."
    compile cuenta
    expect_line "^M2COMP: sin errores.$"
    link cuenta
    expect_run cuenta "n=42"
}

# Two library folders, one with a blank in its name and reached through a link; a local module
# shadows the library's.
m2lib_list_with_blanks() {
    mkdir vacia "mi lib"
    (
        cd "mi lib" || exit 1
        for module in Lib Extra; do
            source_file $module.def "DEFINITION MODULE $module;" "PROCEDURE Q(): INTEGER;" "END $module."
        done
        source_file Lib.mod "IMPLEMENTATION MODULE Lib;" "PROCEDURE Q(): INTEGER; BEGIN RETURN 7 END Q;" "END Lib."
        source_file Extra.mod "IMPLEMENTATION MODULE Extra;" "PROCEDURE Q(): INTEGER; BEGIN RETURN 9 END Q;" "END Extra."
        compile Lib && compile Extra
    ) || exit 1
    source_file Lib.def "DEFINITION MODULE Lib;" "PROCEDURE Q(): INTEGER;" "END Lib."
    source_file Lib.mod "IMPLEMENTATION MODULE Lib;" "PROCEDURE Q(): INTEGER; BEGIN RETURN 8 END Q;" "END Lib."
    source_file usa.mod "MODULE usa;" "FROM InOut IMPORT WriteInt, WriteLn;" "IMPORT Lib, Extra;" \
        "BEGIN WriteInt(Lib.Q(), 0); WriteInt(Extra.Q(), 2); WriteLn" "END usa."
    # The second folder is reached through a link, as a shared library often is.
    ln -s "mi lib" "mi enlace"
    M2LIB="$PWD/vacia:$PWD/mi enlace"
    export M2LIB
    compile usa
    expect_line "^  Lib  *Lib.mod$"
    expect_line "^  Extra  *$PWD/mi enlace/Extra.mod$"
    link usa
    expect_run usa "8 9"
}

# The editor's default library, gathered here as the build gathers it: links into gm2's folders.
default_library() {
    cmake -DDEST="$PWD/biblioteca" -P "$tools/../../cmake/GatherLibrary.cmake" >/dev/null || exit 1
    M2LIB=$PWD/biblioteca
    export M2LIB
}

# Builds program $1 and checks that it prints $2 and that M2COMP names dialect $3 ("ISO"; PIM,
# the first one tried, is not named).
build_program() {
    compile "$1"
    expect_line "^M2COMP: sin errores.$"
    if [ -n "$3" ]; then
        expect_line "^M2COMP: dialecto $3 ("
    else
        expect_no_line "dialecto"
    fi
    link "$1"
    expect_line "^M2LINK: creado ./$1$"
    expect_run "$1" "$2"
}

# ISO channels and ISO Strings, with the default library's PIM Strings on the search path.
iso_program() {
    default_library
    cp "$fixtures"/iso/* .
    build_program Palabras "dias 19" ISO
    expect_line "^M2LINK: dialecto ISO.$"
}

# The pervasive LENGTH decides only by trying: the program fails in PIM, the first tried, and the
# whole of it compiles in ISO, which it takes; the next compile keeps to ISO without trying PIM.
iso_by_trial() {
    default_library
    cp "$fixtures"/largo/* .
    compile Largo
    [ "$(grep compilando out | tr '\n' ' ')" = "M2COMP: compilando Medida.mod M2COMP: compilando Largo.mod \
M2COMP: compilando Largo.mod M2COMP: compilando Medida.mod " ] || fail "the whole program was not compiled in ISO"
    expect_line "^M2COMP: Largo.mod no compila en PIM; el programa entero compila en ISO.$"
    build_program Largo 12 ISO
    compile Largo
    [ "$(grep -c compilando out)" -eq 1 ] || fail "an up-to-date ISO program was compiled twice"
    # A module compiled on its own in PIM is refused at the link.
    rm Medida.o
    compile Medida
    link Largo
    expect_line "^M2LINK: Medida.o es de otro dialecto que el programa: compile Largo de nuevo.$"
}

pim_program() {
    default_library
    cp "$fixtures"/pim/* .
    build_program Frases "hola mundo 10" ""
}

# Definitions in one folder, implementations in another, a shared module in a third: F7 compiles
# them beside their sources.
library_of_several_folders() {
    default_library
    cp -r "$fixtures"/carpetas .
    cd carpetas/programa || exit 1
    M2LIB="$(cd .. && pwd)/definiciones:$(cd .. && pwd)/implementaciones:$(cd .. && pwd)/comun:$M2LIB"
    build_program Agenda 58 ""
    [ -f ../implementaciones/Fechas.o ] && [ -f ../comun/Pila.o ] || fail "objects are not beside their sources"
    [ ! -f Fechas.o ] && [ ! -f Pila.o ] || fail "objects were left in the program's folder"
    compile Agenda
    [ "$(grep -c compilando out)" -eq 1 ] || fail "up-to-date library modules were compiled again"
}

# Two modules Uno and Dos, and prog importing Uno.
two_module_program() {
    for module in Uno Dos; do
        source_file $module.def "DEFINITION MODULE $module;" "PROCEDURE P;" "END $module."
    done
    source_file Dos.mod "IMPLEMENTATION MODULE Dos;" "PROCEDURE P; BEGIN END P;" "END Dos."
    source_file Uno.mod "IMPLEMENTATION MODULE Uno;" "PROCEDURE P; BEGIN END P;" "END Uno."
    source_file prog.mod "MODULE prog;" "IMPORT Uno;" "BEGIN Uno.P" "END prog."
}

# The hand-over files in this case's private folder.
handovers() {
    find "$XDG_RUNTIME_DIR/zelkated" -name 'gm2-listado-*'
}

# GENMAKE hands its listing over to the M2COMP that follows it in the same script, through a file
# in the user's private folder: a change since, or a listing left by another script, makes M2COMP
# list the imports again.
handed_over_listing() {
    two_module_program
    : >out
    tool GENMAKE.EXE prog
    [ "$(handovers | wc -l)" -eq 1 ] || fail "GENMAKE handed no listing over"
    [ -z "$(find . -name '.*m2dep*')" ] || fail "a hand-over was left beside the sources"
    # Uno imports Dos now, which GENMAKE did not list.
    source_file Uno.mod "IMPLEMENTATION MODULE Uno;" "IMPORT Dos;" "PROCEDURE P; BEGIN Dos.P END P;" "END Uno."
    tool M2COMP.exe prog /m
    [ -z "$(handovers)" ] || fail "M2COMP left the hand-over behind"
    [ "$(grep compilando out | tr '\n' ' ')" = \
        "M2COMP: compilando Dos.mod M2COMP: compilando Uno.mod M2COMP: compilando prog.mod " ] ||
        fail "M2COMP took a listing older than a module it lists"

    # Another script's listing, however old the change it misses, is not taken.
    rm Dos.o Uno.o prog.o
    : >out
    (tool GENMAKE.EXE prog)
    source_file Uno.mod "IMPLEMENTATION MODULE Uno;" "PROCEDURE P; BEGIN END P;" "END Uno."
    touch -d 2000-01-01 Uno.mod
    tool M2COMP.exe prog /m
    [ "$(grep compilando out | tr '\n' ' ')" = "M2COMP: compilando Uno.mod M2COMP: compilando prog.mod " ] ||
        fail "M2COMP took the listing of another script"
}

# Runs GENMAKE and M2COMP from one script, as the editor does, and between them changes Uno to
# import Dos in a way the times cannot tell and runs the command $1 on the hand-over (named $h in
# it): true when M2COMP took the hand-over (then it misses Dos).
handover_taken_after() {
    rm -f ./*.o
    source_file Uno.mod "IMPLEMENTATION MODULE Uno;" "PROCEDURE P; BEGIN END P;" "END Uno."
    source_file Uno.new "IMPLEMENTATION MODULE Uno;" "IMPORT Dos;" "PROCEDURE P; BEGIN Dos.P END P;" "END Uno."
    touch -d 2000-01-01 ./*.def ./*.mod Uno.new
    : >out
    timeout 60 sh -c '"$1/GENMAKE.EXE" prog >>out
        cat Uno.new >Uno.mod && touch -d 2000-01-01 Uno.mod
        h=$(find "$XDG_RUNTIME_DIR/zelkated" -name "gm2-listado-*")
        eval "$2"
        "$1/M2COMP.exe" prog /m >>out 2>&1
        true' sh "$tools" "$1"
    [ $? -ne 124 ] || fail "M2COMP hung on the hand-over"
    expect_line "^M2COMP: compilando Uno.mod$"
    ! grep -q "compilando Dos.mod" out
}

# What anyone may plant beside the sources is neither written through nor waited on, and a
# hand-over that is not this user's own regular file is not taken.
planted_handovers() {
    two_module_program
    echo "tesis" >../tesis-planted.txt
    ln -s ../tesis-planted.txt .prog.m2dep
    for planted in link fifo; do
        : >out
        timeout 60 "$tools/GENMAKE.EXE" prog >>out 2>&1 || fail "GENMAKE failed or hung beside a $planted"
        timeout 60 "$tools/M2COMP.exe" prog /m >>out 2>&1 || fail "M2COMP failed or hung beside a $planted"
        rm .prog.m2dep
        mkfifo .prog.m2dep
    done
    [ "$(cat ../tesis-planted.txt)" = tesis ] || fail "the file a planted link names was written"

    # The hand-over's own place: a link there is replaced, not written through; a FIFO is not read.
    : >out
    tool GENMAKE.EXE prog
    handover=$(handovers)
    rm "$handover"
    ln -s "$PWD/../tesis-planted.txt" "$handover"
    tool GENMAKE.EXE prog
    [ "$(cat ../tesis-planted.txt)" = tesis ] || fail "GENMAKE wrote through a link at the hand-over's place"
    [ -f "$handover" ] && [ ! -L "$handover" ] || fail "the hand-over is not a regular file"

    handover_taken_after : || fail "the hand-over was not taken"
    ! handover_taken_after 'rm "$h" && mkfifo "$h"' || fail "a FIFO was taken as the hand-over"
    if [ "$(id -u)" -eq 0 ]; then
        ! handover_taken_after 'chown nobody "$h"' || fail "another user's listing was taken"
    fi
}

# A link or a FIFO at an object's place is replaced by the object, neither written through nor
# waited on, and taken for no sign of the dialect.
planted_objects() {
    echo "tesis" >../tesis-objects.txt
    hello_program hola
    for planted in link fifo; do
        rm -f hola.o
        case $planted in
            link) ln -s ../tesis-objects.txt hola.o ;;
            fifo) mkfifo hola.o ;;
        esac
        : >out
        timeout 60 "$tools/M2COMP.exe" hola /m >>out 2>&1 || fail "M2COMP failed or hung on a $planted"
        expect_no_line "dialecto"
        [ -f hola.o ] && [ ! -L hola.o ] || fail "the object did not replace the $planted"
    done
    [ "$(cat ../tesis-objects.txt)" = tesis ] || fail "the file a planted link names was written"
}

# An ISO program (it takes CAST from SYSTEM) whose import gets an error that PIM happens to accept:
# that module's own error in ISO is shown, after one compile of it, and nothing changes dialect.
dialect_kept_on_error() {
    source_file Cosa.def "DEFINITION MODULE Cosa;" "PROCEDURE N(): CARDINAL;" "END Cosa."
    source_file Cosa.mod "IMPLEMENTATION MODULE Cosa;" "PROCEDURE N(): CARDINAL; BEGIN RETURN 4 END N;" "END Cosa."
    source_file Prog.mod "MODULE Prog;" "FROM SYSTEM IMPORT CAST;" "FROM InOut IMPORT WriteCard, WriteLn;" \
        "IMPORT Cosa;" "BEGIN WriteCard(CAST(CARDINAL, Cosa.N()), 0); WriteLn" "END Prog."
    build_program Prog 4 ISO
    source_file Cosa.mod "IMPLEMENTATION MODULE Cosa;" "FROM SYSTEM IMPORT BYTESPERWORD;" \
        "PROCEDURE N(): CARDINAL; BEGIN RETURN BYTESPERWORD END N;" "END Cosa."
    # Every compile gm2 makes is counted.
    mkdir bin
    printf '#!/bin/sh\ncase " $* " in *" -c "*) echo >>"%s/compiles" ;; esac\nexec %s "$@"\n' \
        "$PWD" "$(command -v gm2)" >bin/gm2
    chmod +x bin/gm2
    PATH=$PWD/bin:$PATH compile Prog
    expect_line "^Cosa.mod:2:[0-9]*: error: unknown symbol 'BYTESPERWORD'$"
    expect_no_line "'CAST'"
    expect_line "^M2COMP: dialecto ISO (el de su compilaci"
    [ "$(wc -l <compiles)" -eq 2 ] || fail "$(wc -l <compiles) compiles for Cosa and Prog, expected 2"
    grep -aq -e "-flibs=iso,pim,log" Prog.o || fail "Prog.o is no longer ISO"

    # An error in a program of one module: its ISO errors, also once its object is gone with the
    # first failed compile.
    source_file Solo.mod "MODULE Solo;" "FROM SYSTEM IMPORT CAST;" "FROM InOut IMPORT WriteCard, WriteLn;" \
        "BEGIN WriteCard(CAST(CARDINAL, 7), 0); WriteLn" "END Solo."
    build_program Solo 7 ISO
    source_file Solo.mod "MODULE Solo;" "FROM SYSTEM IMPORT CAST;" "FROM InOut IMPORT WriteCard, WriteLn;" \
        "BEGIN WriteCard(CAST(CARDINAL, 7), 0); WriteLm" "END Solo."
    for _ in 1 2; do
        compile Solo
        expect_line "^Solo.mod:4:[0-9]*: error: .*WriteLm"
        expect_no_line "'CAST'"
        [ ! -e Solo.o ] || fail "a failed compile left Solo.o"
    done
}

# A library folder the user cannot write, holding a PIM object of its module, serves an ISO
# program: the ISO object goes to the user's cache and is linked from there; the advice given is
# one that can be followed. Run as nobody when the tests run as root.
read_only_library() {
    mkdir m2lib
    source_file m2lib/Cosa.def "DEFINITION MODULE Cosa;" "PROCEDURE N(): CARDINAL;" "END Cosa."
    source_file m2lib/Cosa.mod "IMPLEMENTATION MODULE Cosa;" "PROCEDURE N(): CARDINAL; BEGIN RETURN 4 END N;" "END Cosa."
    (cd m2lib && compile Cosa && expect_line "^M2COMP: sin errores.$") || exit 1
    chmod 555 m2lib
    if [ "$(id -u)" -ne 0 ]; then
        read_only_library_student
        status=$?
        chmod 755 m2lib
        return "$status"
    fi
    # nobody may be unable to enter the source tree (a clone in root's home): it runs copies.
    copy=$work/read_only_library.copy
    mkdir -p "$copy/tests/toolchains" "$copy/tests/data/gm2" "$copy/toolchains"
    cp "$script" "$copy/tests/toolchains/"
    cp -r "$tools" "$copy/toolchains/"
    chmod -R a+rX "$copy"
    chmod 711 "$work"
    chown nobody .
    chown -R nobody "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME"
    setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/nonexistent \
        sh "$copy/tests/toolchains/${script##*/}" --case read_only_library_student
}

read_only_library_student() {
    M2LIB=$PWD/m2lib
    export M2LIB
    source_file Usa.mod "MODULE Usa;" "FROM SYSTEM IMPORT CAST;" "FROM InOut IMPORT WriteCard, WriteLn;" \
        "IMPORT Cosa;" "BEGIN WriteCard(CAST(CARDINAL, Cosa.N()), 0); WriteLn" "END Usa."
    compile Usa
    expect_line "^M2COMP: compilando $M2LIB/Cosa.mod$"
    expect_line "^M2COMP: sin errores.$"
    expect_no_line "Permission denied"
    link Usa
    expect_run Usa 4
    cached=$(find "$XDG_CACHE_HOME/zelkated/gm2" -path "*/gm2/iso-*/Cosa.o")
    [ -n "$cached" ] || fail "the ISO object of Cosa is not in the cache"
    ! grep -aq -e "-flibs=iso,pim,log" m2lib/Cosa.o || fail "the library's own object changed"

    rm "$cached"
    link Usa
    expect_line "^M2LINK: falta $cached: compile Usa de nuevo.$"
    build_program Usa 4 ISO
    # The cache keeps the objects of other options apart, and never links them.
    (
        M2FLAGS=-g
        export M2FLAGS
        compile Usa
        expect_line "^M2COMP: compilando $M2LIB/Cosa.mod$"
    ) || exit 1

    # A PIM program links the library's own object as it stands.
    source_file Pim.mod "MODULE Pim;" "FROM InOut IMPORT WriteCard, WriteLn;" "IMPORT Cosa;" \
        "BEGIN WriteCard(Cosa.N(), 0); WriteLn" "END Pim."
    build_program Pim 4 ""
    expect_no_line "compilando $M2LIB/Cosa.mod"

    # Without a cache the ISO program cannot have its object: no advice to compile again.
    rm "$cached"
    (
        unset XDG_CACHE_HOME HOME
        link Usa
        expect_line "^M2LINK: $M2LIB/Cosa.o es de otro dialecto que el programa, y su carpeta no admite escritura.$"
    ) || exit 1
}

# A FIFO, a link to a device, and a folder where the compiler looks for a module: each is named in
# Spanish as no module, and nothing waits on it or reads it.
special_files_in_the_import_path() {
    modulo=$(printf 'm\363dulo')
    source_file Usa.mod "MODULE Usa;" "IMPORT Cosa;" "BEGIN" "END Usa."
    for planted in fifo zero folder; do
        rm -rf Cosa.def Cosa.mod
        source_file Cosa.mod "IMPLEMENTATION MODULE Cosa;" "END Cosa."
        case $planted in
            fifo)
                mkfifo Cosa.def
                said="Cosa.def no es un $modulo: no es un fichero normal"
                ;;
            zero)
                ln -s /dev/zero Cosa.def
                said="Cosa.def no es un $modulo: no es un fichero normal"
                ;;
            folder)
                source_file Cosa.def "DEFINITION MODULE Cosa;" "END Cosa."
                rm Cosa.mod
                mkdir Cosa.mod
                said="Cosa.mod es una carpeta, no un $modulo"
                ;;
        esac
        : >out
        for step in GENMAKE.EXE "M2COMP.exe /m" "M2LINK.exe /k"; do
            # shellcheck disable=SC2086
            set -- $step
            timeout 60 "$tools/$1" Usa ${2-} >>out 2>&1
            status=$?
            [ "$status" -ne 124 ] || fail "$1 hung on the $planted"
            [ "$status" -eq 1 ] || fail "$1 did not fail on the $planted"
        done
        expect_line "^  Cosa  *$said$"
        expect_line "^M2COMP: $said.$"
        expect_line "^M2LINK: $said.$"
        expect_no_line "awk"
    done

    # The definition module of the very module compiled is looked at too.
    rm -rf Cosa.def Cosa.mod
    source_file Cosa.mod "IMPLEMENTATION MODULE Cosa;" "END Cosa."
    mkfifo Cosa.def
    : >out
    timeout 60 "$tools/M2COMP.exe" Cosa /m >>out 2>&1
    [ $? -eq 1 ] || fail "M2COMP did not fail, or hung, on its own definition module, a FIFO"
    expect_line "^M2COMP: Cosa.def no es un $modulo: no es un fichero normal.$"
}

# Imports a hundred modules deep are all followed, deepest first.
deep_import_chain() {
    i=1
    while [ "$i" -lt 100 ]; do
        source_file "M$i.def" "DEFINITION MODULE M$i;" "IMPORT M$((i + 1));" "END M$i."
        i=$((i + 1))
    done
    source_file M100.def "DEFINITION MODULE M100;" "END M100."
    source_file Cadena.mod "MODULE Cadena;" "IMPORT M1;" "BEGIN" "END Cadena."
    compile Cadena
    [ "$(grep -c '^  M[0-9]* ' out)" -eq 100 ] || fail "not every module of the chain was listed"
    [ "$(grep '^  M[0-9]* ' out | awk '{ print $1 }' | sed -n '1p;$p' | tr -d '\n')" = M100M1 ] ||
        fail "the chain was not listed deepest first"
    expect_line "^M2COMP: sin errores.$"
}

# Imports of local modules, one inside a procedure, are followed; what a local module imports from
# its enclosing module or from another local module is no module of a file and is not reported.
local_module_imports() {
    source_file Util.def "DEFINITION MODULE Util;" "PROCEDURE Doble(x: INTEGER): INTEGER;" "END Util."
    source_file Util.mod "IMPLEMENTATION MODULE Util;" \
        "PROCEDURE Doble(x: INTEGER): INTEGER; BEGIN RETURN 2 * x END Doble;" "END Util."
    source_file Otro.def "DEFINITION MODULE Otro;" "PROCEDURE Tres(): INTEGER;" "END Otro."
    source_file Otro.mod "IMPLEMENTATION MODULE Otro;" "PROCEDURE Tres(): INTEGER; BEGIN RETURN 3 END Tres;" "END Otro."
    source_file Local.mod "MODULE Local;" "FROM InOut IMPORT WriteInt, WriteLn;" "VAR n: INTEGER;" \
        "MODULE Interno;" "  FROM Util IMPORT Doble;" "  IMPORT n;" "  EXPORT Calcula;" \
        "  PROCEDURE Calcula(): INTEGER; BEGIN RETURN Doble(n) END Calcula;" "END Interno;" \
        "PROCEDURE Suma(): INTEGER;" "  MODULE Anidado;" "    FROM Otro IMPORT Tres;" "    EXPORT Valor;" \
        "    PROCEDURE Valor(): INTEGER; BEGIN RETURN Tres() END Valor;" "  END Anidado;" \
        "BEGIN RETURN Valor() END Suma;" \
        "MODULE Vecino;" "  EXPORT Uno;" "  PROCEDURE Uno(): INTEGER; BEGIN RETURN 1 END Uno;" "END Vecino;" \
        "MODULE Cliente;" "  FROM Vecino IMPORT Uno;" "  EXPORT Cuatro;" \
        "  PROCEDURE Cuatro(): INTEGER; BEGIN RETURN Uno() END Cuatro;" "END Cliente;" \
        "BEGIN n := 5; WriteInt(Calcula() + Suma() + Cuatro(), 0); WriteLn" "END Local."
    compile Local
    expect_line "^  Util  *Util.mod$"
    expect_line "^  Otro  *Otro.mod$"
    expect_no_line "no se encuentra"
    link Local
    expect_run Local 14
}

# Names that a shell, gcc's "@file" reading or an option parser would act on: every tool refuses
# them before gm2 runs, so no canary appears and nothing is built.
hostile_names_are_refused() {
    source_file x.mod "MODULE x;" "BEGIN" "END x."
    source_file evil.mod '-wrapper "/bin/sh,-c,touch CANARY" x.mod'
    for bad in 'x;touch CANARY;y' '$(touch CANARY)' '`touch CANARY`' '@evil' '-o' '-wrapper' '1x' 'a b' 'A.B'; do
        hello_program "$bad"
        for step in "GENMAKE.EXE" "M2COMP.exe /m" "M2LINK.exe /k"; do
            : >out
            # shellcheck disable=SC2086
            set -- $step
            if "$tools/$1" "$bad" ${2-} >>out 2>&1; then
                fail "$1 accepted the module name $bad"
            fi
            expect_line "no es un identificador de Modula-2"
            grep -qF "\"$bad\"" out || fail "the refusal does not name $bad"
            [ ! -e CANARY ] || fail "$1 with the module name $bad ran a command"
            [ -z "$(find . -name '*.o' -o -name 'a.out')" ] || fail "$1 with the module name $bad built something"
        done
    done
}

# Checks the text of the lines after $1 and $2 (with CR LF breaks, as the editor holds them) as file
# $1 with M2CHECK, its output in out; $2 is the exit status expected.
check_text() {
    file=$1
    expected=$2
    shift 2
    : >out
    printf '%s\r\n' "$@" | "$tools/M2CHECK.exe" "$file" >>out 2>err
    status=$?
    [ ! -s err ] || fail "M2CHECK wrote to standard error: $(cat err)"
    [ "$status" -eq "$expected" ] || fail "M2CHECK of $file ended with $status, expected $expected"
}

expect_nothing() {
    [ ! -s out ] || fail "output for a text without errors"
}

# The check while typing reads the editor's text, not the file on disk, and reports gm2's messages
# on the user's own file, in the program's dialect and with its library folders; a definition module
# too. It writes nothing beside the sources.
typing_check() {
    default_library
    mkdir otra fuentes
    source_file otra/Pila.def "DEFINITION MODULE Pila;" "PROCEDURE Push(x: INTEGER);" "END Pila."
    source_file otra/Pila.mod "IMPLEMENTATION MODULE Pila;" "PROCEDURE Push(x: INTEGER); BEGIN END Push;" "END Pila."
    M2LIB=$PWD/otra:$M2LIB
    cd fuentes || exit 1
    hello_program Hola
    source_file Cosa.def "DEFINITION MODULE Cosa;" "PROCEDURE N(): CARDINAL;" "END Cosa."
    source_file Solo.mod "MODULE Solo;" "FROM SYSTEM IMPORT CAST;" "VAR c: CARDINAL;" "BEGIN c := CAST(CARDINAL, 7)" "END Solo."
    compile Solo
    expect_line "^M2COMP: dialecto ISO ("
    : >out
    : >err
    before=$(ls -lA --time-style=full-iso . ../otra | grep -v -e ' out$' -e ' err$' -e '^total ')

    check_text Hola.mod 1 "MODULE Hola;" "FROM InOut IMPORT WriteInt;" "VAR x: INTEGER;" "BEGIN" \
        "  x := y + 1" "END Hola."
    expect_line "^Hola.mod:5:8: error: .*unknown symbol 'y'$"
    check_text Hola.mod 0 "MODULE Hola;" "FROM InOut IMPORT WriteInt;" "VAR x: INTEGER;" "BEGIN" \
        "  x := 1; WriteInt(x, 0)" "END Hola."
    expect_nothing
    check_text Hola.mod 0 "MODULE Hola;" "VAR v: ARRAY [0..4] OF INTEGER;" "BEGIN" "  v[7] := 1" "END Hola."
    expect_line "^Hola.mod:4:6: warning: index '7' out of range"
    # ISO, as its import of STextIO says.
    check_text Hola.mod 0 "MODULE Hola;" "IMPORT STextIO;" "BEGIN" "  STextIO.WriteString('iso')" "END Hola."
    expect_nothing
    check_text Hola.mod 1 "MODULE Hola;" "IMPORT STextIO;" "BEGIN" "  STextIO.WriteStrin('iso')" "END Hola."
    expect_line "^Hola.mod:4:[0-9]*: error: .*WriteStrin"
    # A module of another library folder.
    check_text Hola.mod 0 "MODULE Hola;" "IMPORT Pila;" "BEGIN" "  Pila.Push(1)" "END Hola."
    expect_nothing
    check_text Hola.mod 1 "MODULE Hola;" "IMPORT Pila;" "BEGIN" "  Pila.Pusj(1)" "END Hola."
    expect_line "^Hola.mod:4:[0-9]*: error: .*Pusj"
    check_text Cosa.def 1 "DEFINITION MODULE Cosa;" "PROCEDURE N(): CARDINL;" "END Cosa."
    expect_line "^Cosa.def:2:[0-9]*: error: .*CARDINL"
    check_text Cosa.def 0 "DEFINITION MODULE Cosa;" "PROCEDURE N(): CARDINAL;" "END Cosa."
    expect_nothing
    # gm2-12 fails on this one with an internal error.
    check_text Hola.mod 0 "MODULE Hola;" "VAR x: INTEGER;" "BEGIN" "  x := 10 DIV 0" "END Hola."
    expect_nothing

    # The dialect noted at the program's last compile (ISO, for CAST) is the one checked in, and only
    # in it: every check gm2 makes is counted.
    mkdir ../bin
    printf '#!/bin/sh\ncase " $* " in *" -fsyntax-only "*) echo >>"%s/checks" ;; esac\nexec %s "$@"\n' \
        "$PWD/.." "$(command -v gm2)" >../bin/gm2
    chmod +x ../bin/gm2
    PATH=$PWD/../bin:$PATH check_text Solo.mod 1 "MODULE Solo;" "FROM SYSTEM IMPORT CAST;" "VAR c: CARDINAL;" \
        "BEGIN c := CAST(CARDINAL, d)" "END Solo."
    expect_line "^Solo.mod:4:[0-9]*: error: .*CAST"
    [ "$(wc -l <../checks)" -eq 1 ] || fail "$(wc -l <../checks) checks in a noted dialect, expected 1"

    [ "$(ls -lA --time-style=full-iso . ../otra | grep -v -e ' out$' -e ' err$' -e '^total ')" = "$before" ] ||
        fail "the check wrote beside the sources"
}

# One case run on its own in the current folder, for a case that runs a part as another user.
if [ "${1-}" = --case ]; then
    "$2"
    exit
fi

# The cases choose their own library folders and compile options.
unset M2LIB M2FLAGS
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cases="hello_world hostile_names_are_refused local_modules_compile_first upper_case_files syntax_error_leaves_no_object
failed_link_removes_old_program library_path_in_environment module_named_unlike_its_file m2lib_is_gm2_pim_library
m2lib_list_with_blanks iso_program iso_by_trial pim_program library_of_several_folders handed_over_listing
planted_handovers planted_objects dialect_kept_on_error read_only_library special_files_in_the_import_path deep_import_chain
local_module_imports runtime_checks_pim runtime_checks_iso options_from_the_environment typing_check"
for case in $cases; do
    start_case "$case"
done
for case in $cases; do
    report_case "$case"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
