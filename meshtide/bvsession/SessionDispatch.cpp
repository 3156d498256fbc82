#include "meshtide/bvsession/SessionDispatch.h"

#include <array>
#include <cstddef>

namespace TSessionDispatch {

namespace {

struct TRange {
    int first;
    int last;
    EFamily family;
};

// The dispatch table of the command codes 1 to 237; every other code and
// every code not listed is ignored.
constexpr TRange kRanges[] = {
    {1, 1, eConnection},     {13, 13, eConnection},   {17, 17, eConnection},   {27, 27, eConnection},
    {3, 3, eOtherMessage},   {39, 40, eOtherMessage}, {42, 42, eOtherMessage}, {89, 94, eOtherMessage},
    {96, 104, eOtherMessage}, {107, 107, eOtherMessage},
    {5, 6, eChannel},        {19, 21, eChannel},      {29, 29, eChannel},      {31, 36, eChannel},
    {41, 41, eParticipant},  {45, 46, eParticipant},  {56, 60, eParticipant},  {62, 63, eParticipant},
    {65, 65, eParticipant},  {69, 69, eParticipant},  {112, 113, eParticipant}, {115, 122, eParticipant},
    {126, 126, eParticipant}, {128, 131, eParticipant}, {133, 134, eParticipant}, {136, 138, eParticipant},
    {160, 160, eBridge},     {163, 163, eBridge},     {165, 165, eBridge},     {167, 167, eBridge},
    {180, 186, eBridge},     {188, 188, eBridge},     {192, 192, eBridge},     {197, 197, eBridge},
    {208, 211, eBridge},     {215, 215, eBridge},
    {144, 145, eVariable},   {224, 230, eVariable},   {232, 237, eVariable},
};

std::array<EFamily, 256> buildTable() {
    std::array<EFamily, 256> table{};
    table.fill(eIgnored);
    for (const TRange& range : kRanges) {
        for (int code = range.first; code <= range.last; ++code) table[std::size_t(code)] = range.family;
    }
    return table;
}

}  // namespace

EFamily FamilyOf(int command) {
    static const std::array<EFamily, 256> table = buildTable();
    return (command < 1 || command > 237) ? eIgnored : table[std::size_t(command)];
}

}  // namespace TSessionDispatch
