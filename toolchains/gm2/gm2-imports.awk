# Lists the modules a Modula-2 source depends on, reading only the import lists of the user's own
# modules (those of their local modules too); gm2's library modules are named, not followed.
#
# ENVIRON holds M2_SOURCE, the source; M2_SEARCH, the folders searched for the user's modules in
# order, separated by ":" ("." first, the source's own, then those of M2LIB). Standard input holds
# first gm2's library root, whose folders m2pim and m2log hold its PIM and Logitech library, m2iso
# its ISO one; then the entries of those folders and of the searched ones, one a line: the type
# of what the entry names, links followed ("f" a regular file, "d" a folder, others special), the
# folder as it was named, and the entry's name. Only a regular file is ever opened, so a FIFO or a
# device named like a module cannot stop the reader. The extension's letter case of the source is
# looked up first for the other modules too (HOLA.MOD reads COSA.DEF), then the lower-case one.
#
# gm2's own modules reach gm2 through its library options, in the order of the dialect, never
# through a folder of M2LIB: a folder inside gm2's library root is searched for nothing, and a
# module whose only file in the M2LIB folders is a definition module that is gm2's own (a link to
# it or a copy, as in the editor's default library) is gm2's. A folder of M2LIB is passed to gm2
# only when it holds a file of the user's modules that the program imports.
#
# The listing goes to the file M2_LISTING (standard output when empty), after the line M2_HEADER
# when there is one. With M2_REPORT set, standard output gets the report that GENMAKE shows
# instead (Windows-1252 text), and the exit status is 1 when a module is found nowhere or is not
# a module.
#
# The listing, tab-separated, one module a line, the user's own deepest first, then the folders,
# the source last:
#   user     NAME  FILE  DEF  OBJECT  OPTIONS
#                                      a module of a user folder: FILE its .mod, or its .def when
#                                      it has none; DEF its .def or empty; OBJECT the dialect of
#                                      the object beside FILE, iso or pim, or empty when there is
#                                      none: gm2 records its options in the object, and only an
#                                      ISO compile searches the iso library first; OPTIONS
#                                      "otras" when that object was compiled with other options
#                                      than the current ones, else absent
#   library  NAME  KIND                a module of gm2's library: KIND iso (ISO only), pim (no ISO
#                                      namesake), both
#   missing  NAME                      found nowhere
#   special  NAME  PATH  WHAT          PATH, where the compiler would look for the module, is no
#                                      regular file: WHAT "carpeta" for a folder, else "especial"
#   folder   PATH                      a folder of M2LIB that holds the user's modules, in order
#   program  NAME  FILE  DEF  OBJECT  OPTIONS
#                                      the source itself, NAME as its heading declares it (empty
#                                      when unreadable), the rest as for "user"
#   read     FILE                      a file read for the above, the source excepted

BEGIN {
    listing = ENVIRON["M2_LISTING"] != "" ? ENVIRON["M2_LISTING"] : "/dev/stdout"
    reporting = ENVIRON["M2_REPORT"] != ""
    if (ENVIRON["M2_HEADER"] != "")
        print ENVIRON["M2_HEADER"] > listing
    source = ENVIRON["M2_SOURCE"]
    getline root
    FS = "\t"
    while ((getline entry) > 0) {
        # A dangling link, or a loop of links, is nothing the compiler can open.
        split(entry, part, "\t")
        if (part[1] != "N" && part[1] != "L")
            entryType[(part[2] == "." ? "" : part[2] "/") part[3]] = part[1]
    }
    folders = split(ENVIRON["M2_SEARCH"], searched, ":")
    for (f = 1; f <= folders; f++)
        prefix[f] = searched[f] == "." ? "" : searched[f] "/"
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
    if (reporting)
        exit report()
}

function emit(line) {
    print line > listing
}

# One line of GENMAKE's report on module name, printed as it is found.
function reportLine(name, text) {
    if (reporting)
        printf "  %-16s %s\n", name, text
}

# Ends the report with gm2's modules; the exit status.
function report() {
    if (own == 0 && missing == 0)
        print "  (ninguno propio)"
    if (library != "")
        print "  + de la biblioteca de gm2:" library
    return missing > 0
}

# Feeds one token to the reader of a module's heading and import lists, and of those of the local
# modules in its body. What a local module imports may be a thing of the enclosing module ("IMPORT
# x") or another local module ("FROM Vecino IMPORT x") rather than a module of its own file: such
# a name is marked with a leading "?". Sets headingDone at the end of the heading's import lists.
function token(t) {
    if (state == "body") {
        if (t == "MODULE") {
            state = "name"
            local = 1
        }
    } else if (state == "heading") {
        if (t == "MODULE")
            state = "name"
    } else if (state == "name") {
        if (t == "FOR" || t == "\"")
            return
        if (!local)
            headingName = t
        state = "skipToSemicolon"
    } else if (state == "skipToSemicolon") {
        if (t == ";")
            state = "imports"
    } else if (state == "imports") {
        if (t == "FROM") {
            state = "from"
        } else if (t == "IMPORT") {
            state = "importList"
        } else {
            headingDone = 1
            state = "body"
        }
    } else if (state == "from") {
        imports = imports " " (local ? "?" : "") t
        state = "skipToSemicolon"
    } else if (state == "importList") {
        if (t == ";")
            state = "imports"
        else if (t ~ /^[A-Za-z_]/)
            imports = imports " " (local ? "?" : "") t
    }
}

# The modules that path imports, blank-separated; sets headingName. With whole set, the body is
# read for local modules too; otherwise reading stops after the heading's imports. Comments nest;
# pragmas and strings are skipped.
function scan(path, whole,    line, depth, pragma, c, i) {
    state = "heading"
    local = 0
    headingName = ""
    headingDone = 0
    imports = ""
    depth = 0
    pragma = 0
    if (!isFile(path))
        return ""
    while ((whole || !headingDone) && (getline line < path) > 0) {
        while (line != "" && (whole || !headingDone)) {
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
            } else if (state == "body" && line !~ /MODULE|\(\*|<\*/) {
                # Nothing here can open a local module, a comment or a pragma.
                line = ""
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

# True when path is a regular file (or a link to one).
function isFile(path) {
    return path in entryType && entryType[path] == "f"
}

# True when files a and b hold the same text.
function sameText(a, b,    lineA, lineB, readA, readB) {
    if (!isFile(a) || !isFile(b))
        return 0
    do {
        readA = (getline lineA < a)
        readB = (getline lineB < b)
    } while (readA > 0 && readA == readB && lineA == lineB)
    close(a)
    close(b)
    return readA <= 0 && readA == readB
}

# Notes that the compiler, looking for module name, would open path, which is no regular file.
function noteSpecial(name, path) {
    if (path in entryType && !(name in specialPath)) {
        specialPath[name] = path
        specialWhat[name] = entryType[path] == "d" ? "carpeta" : "especial"
    }
}

# Lists and reports the file that the compiler would open for module name when it is no regular
# file; false when there is none.
function reportSpecial(name) {
    if (!(name in specialPath))
        return 0
    emit("special\t" name "\t" specialPath[name] "\t" specialWhat[name])
    if (specialWhat[name] == "carpeta")
        reportLine(name, specialPath[name] " es una carpeta, no un m\363dulo")
    else
        reportLine(name, specialPath[name] " no es un m\363dulo: no es un fichero normal")
    missing++
    return 1
}

# The file of name with extension ext (and its lower-case form) in folder f, or "".
function fileOf(f, name, ext, lower,    path) {
    if (f in inRoot)
        return ""
    path = prefix[f] name "." ext
    if (isFile(path))
        return path
    noteSpecial(name, path)
    path = prefix[f] name "." lower
    if (isFile(path))
        return path
    noteSpecial(name, path)
    return ""
}

# True when definition module path is gm2's own module name.
function gm2Own(path, name) {
    return sameText(path, root "/m2pim/" name ".def") || sameText(path, root "/m2log/" name ".def") ||
           sameText(path, root "/m2iso/" name ".def")
}

# The dialect of the object of implementation module path, beside it: "iso", "pim", or "" when
# there is none (then nothing is read); followed by a tab and "otras" when the object lacks the
# mark of the options the modules are compiled with now (M2_FLAGS_MARK).
function objectDialect(path,    object, line, iso, marked) {
    object = path
    sub(/\.[^.\/]*$/, ".o", object)
    if (!isFile(object))
        return ""
    emit("read\t" object)
    iso = 0
    marked = 0
    while (!(iso && marked) && (getline line < object) > 0) {
        iso = iso || index(line, "-flibs=iso,pim,log") > 0
        marked = marked || index(line, ENVIRON["M2_FLAGS_MARK"]) > 0
    }
    close(object)
    return (iso ? "iso" : "pim") (marked ? "" : "\totras")
}

# The kind of gm2's library module name, as the listing's "library" line gives it; "" when gm2 has
# no such module.
function libraryKind(name,    iso, pim) {
    iso = isFile(root "/m2iso/" name ".def")
    pim = isFile(root "/m2pim/" name ".def") || isFile(root "/m2log/" name ".def")
    return iso ? (pim ? "both" : "iso") : (pim ? "pim" : "")
}

# Looks module name up as the compiler would: the first folder with its definition module, and the
# first with its implementation (a program's definitions and implementations may live apart).
# A module of the user's own gets its files in definitionOf and implementationOf, and true; any
# other is listed at once, and false. A name marked "soft" may be no module at all: it is passed
# over, unlisted, when neither the user nor gm2 has such a module.
function resolve(name, soft,    f, definition, definitionFolder, implementation, implementationFolder, kind) {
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
    if (soft && definition == "" && implementation == "" && libraryKind(name) == "")
        return 0
    seen[name] = 1
    if (reportSpecial(name))
        return 0
    if (implementation == "" && definition != "" && definitionFolder > 1 && gm2Own(definition, name)) {
        emit("read\t" definition)
        definition = ""
    }
    if (definition == "" && implementation == "") {
        kind = libraryKind(name)
        if (kind == "") {
            emit("missing\t" name)
            reportLine(name, "no se encuentra")
            missing++
        } else {
            emit("library\t" name "\t" kind)
            library = library " " name
        }
        return 0
    }
    definitionOf[name] = definition
    implementationOf[name] = implementation
    if (definition != "")
        used[definitionFolder] = 1
    if (implementation != "")
        used[implementationFolder] = 1
    return 1
}

# The modules that the files of module name import.
function importsOf(name,    list) {
    list = ""
    if (definitionOf[name] != "") {
        list = scan(definitionOf[name], 0)
        emit("read\t" definitionOf[name])
    }
    if (implementationOf[name] != "") {
        list = list " " scan(implementationOf[name], 1)
        emit("read\t" implementationOf[name])
    }
    return list
}

# Lists the user's module name after everything it imports.
function finish(name,    file) {
    file = implementationOf[name] != "" ? implementationOf[name] : definitionOf[name]
    emit("user\t" name "\t" file "\t" definitionOf[name] "\t" \
         (implementationOf[name] != "" ? objectDialect(implementationOf[name]) : ""))
    reportLine(name, file)
    own++
}

# Walks the imports of list, depth first, each module listed after those it imports. The walk
# keeps its own stack, so a chain of imports of any depth is followed.
function walk(list,    sp, name, soft, n, i) {
    sp = 0
    count[0] = split(list, pending, " ")
    for (i = 1; i <= count[0]; i++)
        child[0, i] = pending[i]
    nextChild[0] = 1
    while (sp >= 0) {
        if (nextChild[sp] > count[sp]) {
            if (sp > 0)
                finish(frame[sp])
            sp--
            continue
        }
        name = child[sp, nextChild[sp]++]
        soft = substr(name, 1, 1) == "?"
        if (soft)
            name = substr(name, 2)
        if (name in seen || !resolve(name, soft))
            continue
        sp++
        frame[sp] = name
        n = split(importsOf(name), pending, " ")
        for (i = 1; i <= n; i++)
            child[sp, i] = pending[i]
        count[sp] = n
        nextChild[sp] = 1
    }
}

function listSource(    list, program, definition, f) {
    entryType[source] = "f"
    list = scan(source, 1)
    program = headingName
    seen[program] = 1
    # An implementation module compiled on its own needs what its definition module imports too.
    definition = program != "" ? fileOf(1, program, defExtension, "def") : ""
    if (program != "")
        reportSpecial(program)
    if (definition != "") {
        list = list " " scan(definition, 0)
        emit("read\t" definition)
    }
    walk(list)
    for (f = 2; f <= folders; f++) {
        if (f in used)
            emit("folder\t" searched[f])
    }
    emit("program\t" program "\t" source "\t" definition "\t" objectDialect(source))
}
