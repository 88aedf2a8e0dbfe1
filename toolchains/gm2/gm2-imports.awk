# Lists the modules a Modula-2 source depends on, reading only the import lists at the head of each
# of the user's own modules; gm2's library modules are named, not followed.
#
# ENVIRON holds M2_SOURCE, the source; M2_SEARCH, the folders searched for the user's modules in
# order, separated by ":" ("." first, the source's own, then those of M2LIB). The first line of
# standard input is gm2's library root, whose folders m2pim and m2log hold its PIM and Logitech
# library, m2iso its ISO one: gm2 prints it while awk starts. The extension's letter case of the
# source is looked up first for the other modules too (HOLA.MOD reads COSA.DEF), then the
# lower-case one. Files are found by opening them, no folder is listed; a folder named like an
# imported module or its object ("X.mod/") makes awk stop with a read error.
#
# gm2's own modules reach gm2 through its library options, in the order of the dialect, never
# through a folder of M2LIB: a folder inside gm2's library root is searched for nothing, and a
# module whose only file in the M2LIB folders is a definition module that is gm2's own (a link to
# it or a copy, as in the editor's default library) is gm2's. A folder of M2LIB is passed to gm2
# only when it holds a file of the user's modules that the program imports.
#
# The listing goes to the file M2_LISTING (standard output when empty), after the line M2_HEADER
# when there is one. With M2_REPORT set, standard output gets the report that GENMAKE shows
# instead (Windows-1252 text), and the exit status is 1 when a module is found nowhere.
#
# The listing, tab-separated, one module a line, the user's own deepest first, then the folders,
# the source last:
#   user     NAME  FILE   a module of a user folder (its .mod, or its .def when it has none)
#   library  NAME  KIND   a module of gm2's library: KIND iso (ISO only), pim (no ISO namesake), both
#   missing  NAME         found nowhere
#   folder   PATH         a folder of M2LIB that holds the user's modules, in search order
#   program  NAME  FILE   the source itself, NAME as its heading declares it (empty when unreadable)
#   iso      OBJECT       the object of a user's module or of the source, compiled in ISO: gm2
#                         records its options in the object, and only an ISO compile searches the
#                         iso library first; an object without the record is PIM's
#   read     FILE         a file read for the above, the source excepted

BEGIN {
    listing = ENVIRON["M2_LISTING"] != "" ? ENVIRON["M2_LISTING"] : "/dev/stdout"
    if (ENVIRON["M2_HEADER"] != "")
        print ENVIRON["M2_HEADER"] > listing
    source = ENVIRON["M2_SOURCE"]
    getline root
    folders = split(ENVIRON["M2_SEARCH"], searched, ":")
    for (f = folders; f >= 1; f--) {
        folderNumber[searched[f]] = f
        prefix[f] = searched[f] == "." ? "" : searched[f] "/"
    }
    for (f = 2; f <= folders; f++) {
        if (searched[f] == root || index(searched[f], root "/") == 1)
            inRoot[f] = 1
    }
    extension = source
    sub(/^.*\./, "", extension)
    defExtension = extension
    gsub(/m/, "d", defExtension); gsub(/o/, "e", defExtension); gsub(/d$/, "f", defExtension)
    gsub(/M/, "D", defExtension); gsub(/O/, "E", defExtension); gsub(/D$/, "F", defExtension)
    listSource()
    if (ENVIRON["M2_REPORT"] != "")
        exit report()
}

function emit(line) {
    print line > listing
}

# Prints the user's modules and the missing ones in listing order, then gm2's; the exit status.
function report() {
    printf "%s", reported
    if (own == 0 && missing == 0)
        print "  (ninguno propio)"
    if (library != "")
        print "  + de la biblioteca de gm2:" library
    return missing > 0
}

# Feeds one token to the reader of a module's heading and import lists; sets headingDone at the
# first token that belongs to neither.
function token(t) {
    if (state == "heading") {
        if (t == "MODULE")
            state = "name"
    } else if (state == "name") {
        if (t == "FOR" || t == "\"")
            return
        headingName = t
        state = "skipToSemicolon"
    } else if (state == "skipToSemicolon") {
        if (t == ";")
            state = "imports"
    } else if (state == "imports") {
        if (t == "FROM")
            state = "from"
        else if (t == "IMPORT")
            state = "importList"
        else
            headingDone = 1
    } else if (state == "from") {
        imports = imports " " t
        state = "skipToSemicolon"
    } else if (state == "importList") {
        if (t == ";")
            state = "imports"
        else if (t ~ /^[A-Za-z_]/)
            imports = imports " " t
    }
}

# The modules that path imports, blank-separated; sets headingName. Comments nest; pragmas and
# strings are skipped.
function scan(path,    line, depth, pragma, c, i) {
    state = "heading"
    headingName = ""
    headingDone = 0
    imports = ""
    depth = 0
    pragma = 0
    while (!headingDone && (getline line < path) > 0) {
        while (line != "" && !headingDone) {
            if (depth > 0) {
                if (!match(line, /\(\*|\*\)/)) {
                    line = ""
                } else {
                    depth += substr(line, RSTART, 2) == "(*" ? 1 : -1
                    line = substr(line, RSTART + 2)
                }
            } else if (pragma) {
                i = index(line, "*>")
                line = i ? substr(line, i + 2) : ""
                pragma = !i
            } else {
                sub(/^[ \t\r\f]+/, "", line)
                c = substr(line, 1, 1)
                if (line == "") {
                } else if (substr(line, 1, 2) == "(*") {
                    depth = 1
                    line = substr(line, 3)
                } else if (substr(line, 1, 2) == "<*") {
                    pragma = 1
                    line = substr(line, 3)
                } else if (c == "\"" || c == "'") {
                    i = index(substr(line, 2), c)
                    line = i ? substr(line, i + 2) : ""
                    token("\"")
                } else if (match(line, /^[A-Za-z_][A-Za-z0-9_]*/)) {
                    token(substr(line, 1, RLENGTH))
                    line = substr(line, RLENGTH + 1)
                } else {
                    token(c)
                    line = substr(line, 2)
                }
            }
        }
    }
    close(path)
    return imports
}

# True when path is a file that can be read; the answer is kept.
function isFile(path,    line) {
    if (!(path in known)) {
        known[path] = (getline line < path) >= 0
        close(path)
    }
    return known[path]
}

# True when files a and b hold the same text.
function sameText(a, b,    lineA, lineB, readA, readB) {
    if (!isFile(b))
        return 0
    do {
        readA = (getline lineA < a)
        readB = (getline lineB < b)
    } while (readA > 0 && readA == readB && lineA == lineB)
    close(a)
    close(b)
    return readA <= 0 && readA == readB
}

# The file of name with extension ext (and its lower-case form) in folder f, or "".
function fileOf(f, name, ext, lower) {
    if (f in inRoot)
        return ""
    if (isFile(prefix[f] name "." ext))
        return prefix[f] name "." ext
    if (isFile(prefix[f] name "." lower))
        return prefix[f] name "." lower
    return ""
}

# True when definition module path is gm2's own module name.
function gm2Own(path, name) {
    return sameText(path, root "/m2pim/" name ".def") || sameText(path, root "/m2log/" name ".def") ||
           sameText(path, root "/m2iso/" name ".def")
}

# Reports the object of implementation module path, when there is one beside it.
function reportObject(path,    object, line, iso) {
    object = path
    sub(/\.[^.\/]*$/, ".o", object)
    if (!isFile(object))
        return
    emit("read\t" object)
    iso = 0
    while (!iso && (getline line < object) > 0)
        iso = index(line, "-flibs=iso,pim,log") > 0
    close(object)
    if (iso)
        emit("iso\t" object)
}

function visit(name,    f, definition, definitionFolder, implementation, implementationFolder, list, n, i,
               kind, iso, pim) {
    if (name in seen)
        return
    seen[name] = 1
    # As the compiler searches: the first folder with the definition module, and the first with
    # the implementation (a program's definitions and implementations may live apart).
    definition = ""
    implementation = ""
    for (f = 1; f <= folders && definition == ""; f++) {
        definition = fileOf(f, name, defExtension, "def")
        definitionFolder = f
    }
    for (f = 1; f <= folders && implementation == ""; f++) {
        implementation = fileOf(f, name, extension, "mod")
        implementationFolder = f
    }
    if (implementation == "" && definition != "" && definitionFolder > 1 && gm2Own(definition, name)) {
        emit("read\t" definition)
        definition = ""
    }
    if (definition == "" && implementation == "") {
        iso = isFile(root "/m2iso/" name ".def")
        pim = isFile(root "/m2pim/" name ".def") || isFile(root "/m2log/" name ".def")
        kind = iso ? (pim ? "both" : "iso") : (pim ? "pim" : "")
        if (kind == "") {
            emit("missing\t" name)
            reported = reported sprintf("  %-16s %s\n", name, "no se encuentra")
            missing++
        } else {
            emit("library\t" name "\t" kind)
            library = library " " name
        }
        return
    }
    list = ""
    if (definition != "") {
        list = scan(definition)
        emit("read\t" definition)
        used[definitionFolder] = 1
    }
    if (implementation != "") {
        list = list " " scan(implementation)
        emit("read\t" implementation)
        used[implementationFolder] = 1
    }
    n = split(list, imported, " ")
    for (i = 1; i <= n; i++)
        pending[name, i] = imported[i]
    for (i = 1; i <= n; i++)
        visit(pending[name, i])
    if (implementation != "")
        reportObject(implementation)
    emit("user\t" name "\t" (implementation != "" ? implementation : definition))
    reported = reported sprintf("  %-16s %s\n", name, implementation != "" ? implementation : definition)
    own++
}

function listSource(    list, program, definition, n, i, f) {
    list = scan(source)
    program = headingName
    seen[program] = 1
    # An implementation module compiled on its own needs what its definition module imports too.
    definition = fileOf(1, program, defExtension, "def")
    if (definition != "" && program != "") {
        list = list " " scan(definition)
        emit("read\t" definition)
    }
    n = split(list, imported, " ")
    for (i = 1; i <= n; i++)
        top[i] = imported[i]
    for (i = 1; i <= n; i++)
        visit(top[i])
    for (f = 2; f <= folders; f++) {
        if (f in used)
            emit("folder\t" searched[f])
    }
    reportObject(source)
    emit("program\t" program "\t" source)
}
