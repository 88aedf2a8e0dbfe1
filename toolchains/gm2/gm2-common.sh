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
M2_ROOT=$(gm2 -print-file-name=m2)
M2_LINKS=

# Prints $1 as one single-quoted shell word, for the command lines run through eval.
m2_quote() {
    printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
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

# Prints file name $1 so that no program can take it for an option or an options file ("-x", "@x");
# a name that starts with a letter or "/" is such already.
m2_path() {
    case $1 in
        [A-Za-z/]*) printf '%s\n' "$1" ;;
        *) printf './%s\n' "$1" ;;
    esac
}

# Prints the source file of module $1 in the current directory: $1.mod, else any case of ".mod".
m2_source() {
    if [ -f "$1.mod" ]; then
        printf '%s\n' "$1.mod"
        return 0
    fi
    for m2_candidate in "$1".[mM][oO][dD]; do
        if [ -f "$m2_candidate" ]; then
            printf '%s\n' "$m2_candidate"
            return 0
        fi
    done
    return 1
}

# Prints the extension options for source $1: definition modules are looked up with the same
# letter case as its extension (HOLA.MOD reads COSA.DEF); gm2 falls back to ".def" on its own.
m2_extensions() {
    m2_ext=${1##*.}
    case $m2_ext in
        mod) m2_def=def ;;
        MOD) m2_def=DEF ;;
        *) m2_def=$(printf '%s' "$m2_ext" | tr modMOD defDEF) ;;
    esac
    printf '%s\n' "-fmod=$m2_ext -fdef=$m2_def"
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
            M2_INCLUDES="$M2_INCLUDES $(m2_quote "-I$m2_dir")"
        fi
    done <<LIST
$2
LIST
}

# The options of dialect $1 (pim or iso) and the order in which its libraries are searched: InOut
# lives in log, and pim needs iso to link.
m2_dialect_options() {
    case $1 in
        iso) echo "-fiso -flibs=iso,pim,log" ;;
        *) echo "-flibs=pim,log,iso" ;;
    esac
}

# The other dialect than $1.
m2_other_dialect() {
    case $1 in
        iso) echo pim ;;
        *) echo iso ;;
    esac
}

# The objects that were compiled in ISO, each on a line of its own: gm2 records its options in the
# object (see m2_gm2), and only an ISO compile searches the iso library first. An object without
# the record is PIM's. m2_find_iso_objects looks, with one grep, at the objects of the user's
# modules and the program in listing $1; m2_record_dialect notes that object $1 is now of
# dialect $2.
M2_ISO_OBJECTS=
m2_find_iso_objects() {
    m2_listing=$1
    set --
    while IFS='	' read -r m2_kind _ m2_file; do
        case $m2_kind:$m2_file in
            user:*.[mM][oO][dD] | program:*)
                if [ -f "${m2_file%.*}.o" ]; then
                    set -- "$@" "$(m2_path "${m2_file%.*}.o")"
                fi
                ;;
        esac
    done <<LIST
$m2_listing
LIST
    if [ "$#" -gt 0 ]; then
        M2_ISO_OBJECTS=$(grep -l -a -F -e "-flibs=iso,pim,log" "$@")
    fi
}

m2_record_dialect() {
    m2_object=$(m2_path "$1")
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

# The dialect object $1 was compiled in, as m2_find_iso_objects found it.
m2_object_dialect() {
    case "
$M2_ISO_OBJECTS
" in
        *"
$(m2_path "$1")
"*) echo iso ;;
        *) echo pim ;;
    esac
}

# Runs gm2 on source $1 in dialect $2 with the remaining arguments and the search path.
# "-x modula-2" because gm2 takes a file whose extension is not exactly ".mod" for linker input
# and silently compiles nothing; the object records the options, so its dialect can be told.
m2_gm2() {
    m2_file=$1
    m2_dialect=$2
    shift 2
    eval "gm2 $(m2_dialect_options "$m2_dialect") -frecord-gcc-switches -fdiagnostics-plain-output" \
        "$M2_INCLUDES -x modula-2 $(m2_extensions "$m2_file") \"\$@\" \"\$(m2_path \"\$m2_file\")\"" 2>&1
}

# Prints every module that source $1 depends on, and the user's own folders of M2LIB, as
# gm2-imports.awk describes. One find lists every folder: the source's, those of M2LIB (made safe
# from option parsing, and named so to the awk program too) and gm2's own library.
m2_dependencies() {
    m2_source=$1
    set -- .
    m2_search=.
    m2_rest=$M2LIB
    while [ -n "$m2_rest" ]; do
        m2_dir=${m2_rest%%:*}
        case $m2_rest in
            *:*) m2_rest=${m2_rest#*:} ;;
            *) m2_rest= ;;
        esac
        if [ -n "$m2_dir" ]; then
            m2_dir=$(m2_path "$m2_dir")
            set -- "$@" "$m2_dir"
            m2_search="$m2_search:$m2_dir"
        fi
    done
    find "$@" "$M2_ROOT/m2pim" "$M2_ROOT/m2log" "$M2_ROOT/m2iso" -mindepth 1 -maxdepth 1 \
        \( -name '*.[dD][eE][fF]' -o -name '*.[mM][oO][dD]' \) -printf '%H\t%Y\t%l\t%f\n' 2>/dev/null |
        M2_SOURCE=$m2_source M2_SEARCH=$m2_search M2_ROOT=$M2_ROOT awk -f "$M2_TOOLS/gm2-imports.awk"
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
