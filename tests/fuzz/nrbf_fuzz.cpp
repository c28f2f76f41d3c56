// The player-data file reader on arbitrary bytes: it must refuse or accept without a crash, a hang or a
// large allocation, and an accepted graph must hold only valid indices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "services/nrbf/NrbfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static nrbf::Graph graph;
    nrbf::ReadError error;
    if (!nrbf::Read(std::span(data, size), graph, error)) return 0;
    if (graph.root >= graph.objects.size()) std::abort();
    for (const nrbf::Object& o : graph.objects) {
        if (std::size_t(o.firstValue) + o.valueCount > graph.values.size()) std::abort();
        if (o.kind == nrbf::Object::Kind::Class) {
            const nrbf::ClassMeta& m = graph.MetaOf(o);
            if (std::size_t(m.firstMember) + m.memberCount > graph.memberNames.size()) std::abort();
            if (o.valueCount != m.memberCount) std::abort();
            for (std::uint32_t i = 0; i < m.memberCount; ++i)
                graph.Member(o, graph.memberNames[m.firstMember + i], i);
        }
        for (const nrbf::Value& v : graph.ValuesOf(o)) {
            if (v.IsRef() && v.ref >= graph.objects.size()) std::abort();
        }
    }
    return 0;
}
