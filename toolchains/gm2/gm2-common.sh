# Shared set-up of the GNU Modula-2 adapter: environment, search paths, sources and dependencies.
# Sourced by GENMAKE.EXE, M2COMP.exe and M2LINK.exe; the current directory is the source's directory.
# The messages are Windows-1252 text (accents as octal escapes), as the editor reads the capture file.

# The editor captures standard output only, and gm2 reports everything on standard error.
exec 2>&1

# gm2-12 takes its own library root from LIBRARY_PATH, so an inherited value breaks it.
unset LIBRARY_PATH
# The C locale keeps the diagnostics in plain ASCII (no typographic quotes).
LC_ALL=C
export LC_ALL

if ! command -v gm2 >/dev/null 2>&1; then
    echo "No se encuentra gm2: instale los paquetes gm2-12 y gm2."
    exit 127
fi
M2_LINKS=

# Sets M2_QUOTED to $1 as one single-quoted shell word, for the command lines run through eval.
m2_quote() {
    m2_rest=$1
    M2_QUOTED=
    while :; do
        case $m2_rest in
            *\'*)
                M2_QUOTED="$M2_QUOTED${m2_rest%%\'*}'\\''"
                m2_rest=${m2_rest#*\'}
                ;;
            *) break ;;
        esac
    done
    M2_QUOTED="'$M2_QUOTED$m2_rest'"
}

# Checks the module name argument before anything runs. An empty one (a file named only ".MOD")
# cannot be built, and neither can a name that is not a Modula-2 identifier; refusing those keeps
# every name that reaches gm2, its linker's shell and rm a plain word.
m2_require_module() {
    if [ -z "$1" ]; then
        printf 'Falta el nombre del m\363dulo.\n'
        exit 2
    fi
    case $1 in
        [!A-Za-z]* | *[!A-Za-z0-9_]*)
            printf 'El nombre del m\363dulo "%s" no es un identificador de Modula-2 (una letra y despu\351s letras, d\355gitos o "_"): cambie el nombre del fichero.\n' "$1"
            exit 2
            ;;
    esac
}

# Sets M2_PATH to file name $1 made so that no program can take it for an option or an options
# file ("-x", "@x"); a name that starts with a letter or "/" is such already.
m2_path() {
    case $1 in
        [A-Za-z/]*) M2_PATH=$1 ;;
        *) M2_PATH=./$1 ;;
    esac
}

# Sets source to the source file of module $1 in the current directory: $1.mod, else any case of
# ".mod"; false when there is none.
m2_source() {
    if [ -f "$1.mod" ]; then
        source=$1.mod
        return 0
    fi
    for source in "$1".[mM][oO][dD]; do
        if [ -f "$source" ]; then
            return 0
        fi
    done
    return 1
}

# Sets M2_EXTENSIONS to the extension options for source $1: definition modules are looked up with
# the same letter case as its extension (HOLA.MOD reads COSA.DEF); gm2 falls back to ".def" on its
# own.
m2_extensions() {
    m2_ext=${1##*.}
    case $m2_ext in
        mod) m2_def=def ;;
        MOD) m2_def=DEF ;;
        *) m2_def=$(printf '%s' "$m2_ext" | tr modMOD defDEF) ;;
    esac
    M2_EXTENSIONS="-fmod=$m2_ext -fdef=$m2_def"
}

# The linker's archive step runs through a shell without quoting, so a library folder whose name
# holds a blank or another special character is reached through a plain-named symbolic link.
m2_link_safe_dir() {
    case $m2_dir in
        *[!A-Za-z0-9_./+-]*)
            if [ -z "$M2_LINKS" ]; then
                M2_LINKS=$(mktemp -d "${TMPDIR:-/tmp}/m2lib.XXXXXX") || exit 1
                trap 'rm -rf "$M2_LINKS"' EXIT
                m2_links=0
            fi
            m2_links=$((m2_links + 1))
            ln -s "$m2_dir" "$M2_LINKS/$m2_links"
            m2_dir=$M2_LINKS/$m2_links
            ;;
    esac
}

# Sets M2_INCLUDES to the quoted -I options: the current directory first, so that no library module
# shadows a local one, then the user's own folders of M2LIB as the "folder" lines of listing $2 give
# them; gm2's own come after them through -flibs. $1 is "compile" or "link"; for "link", folders
# are made safe for the linker first.
m2_includes() {
    M2_INCLUDES="-I."
    while IFS='	' read -r m2_kind m2_dir; do
        if [ "$m2_kind" = folder ]; then
            if [ "$1" = link ]; then
                m2_link_safe_dir
            fi
            m2_quote "-I$m2_dir"
            M2_INCLUDES="$M2_INCLUDES $M2_QUOTED"
        fi
    done <<LIST
$2
LIST
}

# Sets M2_DIALECT_OPTIONS to the options of dialect $1 (pim or iso) and the order in which its
# libraries are searched: InOut lives in log, and pim needs iso to link.
m2_dialect_options() {
    case $1 in
        iso) M2_DIALECT_OPTIONS="-fiso -flibs=iso,pim,log" ;;
        *) M2_DIALECT_OPTIONS="-flibs=pim,log,iso" ;;
    esac
}

# Sets M2_OTHER to the other dialect than $1.
m2_other_dialect() {
    case $1 in
        iso) M2_OTHER=pim ;;
        *) M2_OTHER=iso ;;
    esac
}

# The objects that were compiled in ISO, each on a line of its own, as m2_path names them:
# m2_find_iso_objects takes them from the "iso" lines of listing $1; m2_record_dialect notes that
# object $1 is now of dialect $2; m2_object_dialect sets M2_DIALECT to the dialect of object $1.
M2_ISO_OBJECTS=
m2_find_iso_objects() {
    while IFS='	' read -r m2_kind m2_file; do
        if [ "$m2_kind" = iso ]; then
            m2_path "$m2_file"
            M2_ISO_OBJECTS="$M2_ISO_OBJECTS$M2_PATH
"
        fi
    done <<LIST
$1
LIST
}

m2_record_dialect() {
    m2_path "$1"
    m2_object=$M2_PATH
    m2_kept=
    while IFS= read -r m2_line; do
        if [ -n "$m2_line" ] && [ "$m2_line" != "$m2_object" ]; then
            m2_kept="$m2_kept$m2_line
"
        fi
    done <<LIST
$M2_ISO_OBJECTS
LIST
    if [ "$2" = iso ]; then
        m2_kept="$m2_kept$m2_object"
    fi
    M2_ISO_OBJECTS=$m2_kept
}

m2_object_dialect() {
    m2_path "$1"
    case "
$M2_ISO_OBJECTS
" in
        *"
$M2_PATH
"*) M2_DIALECT=iso ;;
        *) M2_DIALECT=pim ;;
    esac
}

# Runs gm2 on source $1 in dialect $2 with the remaining arguments and the search path; after a
# first argument "exec", in place of the shell, for a command substitution that holds nothing else.
# "-x modula-2" because gm2 takes a file whose extension is not exactly ".mod" for linker input
# and silently compiles nothing; the object records the options, so its dialect can be told.
m2_gm2() {
    m2_exec=
    if [ "$1" = exec ]; then
        m2_exec=exec
        shift
    fi
    m2_dialect_options "$2"
    m2_extensions "$1"
    m2_path "$1"
    shift 2
    eval "$m2_exec gm2 $M2_DIALECT_OPTIONS -frecord-gcc-switches -fdiagnostics-plain-output" \
        "$M2_INCLUDES -x modula-2 $M2_EXTENSIONS \"\$@\" \"\$M2_PATH\"" 2>&1
}

# Takes the next folder of M2LIB off m2_rest (set to $M2LIB first) into m2_dir, which may be
# empty; false when none is left.
m2_next_lib_folder() {
    [ -n "$m2_rest" ] || return 1
    m2_dir=${m2_rest%%:*}
    case $m2_rest in
        *:*) m2_rest=${m2_rest#*:} ;;
        *) m2_rest= ;;
    esac
}

# Prints every module that source $1 depends on, and the user's own folders of M2LIB, as
# gm2-imports.awk describes; with $2, into that file after the line $3, and $4 set, prints
# GENMAKE's report instead. The folders searched are the source's and those of M2LIB, made safe
# from option parsing (and named so to the awk program too); gm2 tells its library root to the awk
# program through a pipe, the two starting side by side.
m2_dependencies() {
    m2_search=.
    m2_rest=$M2LIB
    while m2_next_lib_folder; do
        if [ -n "$m2_dir" ]; then
            m2_path "$m2_dir"
            m2_search="$m2_search:$M2_PATH"
        fi
    done
    gm2 -print-file-name=m2 |
        M2_SOURCE=$1 M2_SEARCH=$m2_search M2_LISTING=${2-} M2_HEADER=${3-} M2_REPORT=${4-} \
            awk -f "$M2_TOOLS/gm2-imports.awk"
}

# GENMAKE hands its listing over to the M2COMP that the compile script runs next, so that the
# listing is made once a compile: in the file ".MODULE.m2dep" beside the objects, written by the
# awk program while it prints GENMAKE's report, after a first line that names the script (its
# process), the source and M2LIB. The file stays there until the next GENMAKE replaces it. M2COMP
# takes the listing only from the same script, for the same source and M2LIB, whole (it ends with
# the "program" line), and when it is newer than every file read for it and every folder searched
# for it (a file changed in the same tick of the clock counts as changed); otherwise it makes a
# listing of its own, as it does when the folder cannot be written to.

# Prints GENMAKE's report on the dependencies of module $1 in source $2, and hands them over;
# false when one is found nowhere.
m2_report_dependencies() {
    m2_handover=.$1.m2dep
    if ! : 2>/dev/null >"$m2_handover"; then
        m2_handover=/dev/null
    fi
    m2_dependencies "$2" "$m2_handover" "$PPID	$2	$M2LIB" report
}

# Sets listing to the one handed over for module $1 and source $2; false when there is none to take.
m2_take_listing() {
    m2_handover=.$1.m2dep
    [ -f "$m2_handover" ] && [ "$m2_handover" -nt "$2" ] && [ "$m2_handover" -nt . ] || return 1
    m2_rest=$M2LIB
    while m2_next_lib_folder; do
        if [ -n "$m2_dir" ] && [ ! "$m2_handover" -nt "$m2_dir" ]; then
            return 1
        fi
    done
    listing=
    m2_last=
    {
        IFS= read -r m2_line && [ "$m2_line" = "$PPID	$2	$M2LIB" ] || return 1
        while IFS= read -r m2_line; do
            case $m2_line in
                read'	'*)
                    if [ ! "$m2_handover" -nt "${m2_line#*	}" ]; then
                        return 1
                    fi
                    ;;
            esac
            listing=${listing:+$listing
}$m2_line
            m2_last=$m2_line
        done
    } <"$m2_handover"
    case $m2_last in
        program'	'*) ;;
        *) return 1 ;;
    esac
}

# True when the object of source $1 (named after the file, not the module) is missing or older
# than the source or its definition module.
m2_out_of_date() {
    m2_base=${1%.*}
    [ -f "$m2_base.o" ] || return 0
    [ "$1" -nt "$m2_base.o" ] && return 0
    for m2_definition in "$m2_base".[dD][eE][fF]; do
        if [ -f "$m2_definition" ] && [ "$m2_definition" -nt "$m2_base.o" ]; then
            return 0
        fi
    done
    return 1
}

# True when source $2 names module $1 in its heading ("MODULE $1"). gm2l reads a heading it cannot
# parse (a pragma before MODULE) as some other word, so its name for the module is taken only when
# the source says so itself.
m2_heads_source() {
    case $1 in
        '' | [!A-Za-z]* | *[!A-Za-z0-9_]*) return 1 ;;
    esac
    grep -Eq "(^|[^A-Za-z0-9_])MODULE[[:space:]]+$1([^A-Za-z0-9_]|\$)" "$2"
}
