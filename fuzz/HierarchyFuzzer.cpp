// Arbitrary bytes as a hierarchy file (".chf") and as a source list
// (".sls"), both decoded as the dialog decodes them (byte-order mark, UTF-8,
// else Windows-1252).
//
// Checks: reading ends in a tree or the invalid-level error, never in a
// crash or a hang; a tree that was read writes a file that reads back into
// the same tree and writes the same bytes again; the mapping taken from such
// a tree builds a class tree that holds every class it names, whatever loops
// the file's chains make. A source list written from what was read reads
// back to the same list once the writer's own stand-ins are in.

#include "quillmarkdoc/QMException.h"
#include "textutil/DeclarationHelpers.h"
#include "wizards/ClassHierarchy.h"
#include "wizards/ClassRegistry.h"
#include "wizards/HierarchyFiles.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

void Require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_hierarchy: %s\n", what);
        __builtin_trap();
    }
}

void CheckHierarchyFile(QByteArrayView input)
{
    TClassTree tree;
    try {
        tree = HierarchyFiles::ReadHierarchyBytes(input);
    } catch (const EQMException &) {
        return;
    }
    const QByteArray written = HierarchyFiles::HierarchyBytes(tree);
    TClassTree again;
    try {
        again = HierarchyFiles::ReadHierarchyBytes(written);
    } catch (const EQMException &) {
        Require(false, "a written hierarchy file does not read back");
    }
    Require(again.Count() == tree.Count(), "a written hierarchy file reads back with other nodes");
    Require(HierarchyFiles::HierarchyBytes(again) == written, "writing what was read back changed the file");

    const TClassMapping mapping = MappingFromTree(tree);
    TSelectedClasses selected;
    for (const TClassMappingRow &row : mapping)
        selected.Add(row.Name, nullptr);
    TClassTree built;
    BuildClassTree(built, mapping, TDefaultHierarchy(), BuiltInClassRegistry(), selected);
    for (const TSelectedClasses::TItem &item : selected.Items())
        Require(built.FindNode(item.Name) != nullptr, "a class of the mapping is missing from its tree");
}

void CheckSourceList(QByteArrayView input)
{
    const QByteArray first =
        HierarchyFiles::SourceListBytes(HierarchyFiles::ReadSourceListText(DecodeSourceText(input)));
    const QStringList read = HierarchyFiles::ReadSourceListText(DecodeSourceText(first));
    Require(HierarchyFiles::SourceListBytes(read) == first, "a written source list does not read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    CheckHierarchyFile(input);
    CheckSourceList(input);
    return 0;
}
