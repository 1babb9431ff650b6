// Where every stored field of every record version lies. For each class and version a block gets a
// different byte in every byte a field covers; reading it must put each value into the member the
// field belongs to, and writing must give the same bytes back (older versions: the current layout
// with the converted values). A reader and a writer that both swapped two fields would still round
// trip; they fail here.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RecordTestUtil.h"
#include "model/Account.h"
#include "model/Budget.h"
#include "model/Category.h"
#include "model/Clock.h"
#include "model/Currency.h"
#include "model/EntryFactory.h"
#include "model/Event.h"
#include "model/ExRate.h"
#include "model/Loan.h"
#include "model/ScheduledTransaction.h"
#include "model/SortOrder.h"
#include "model/Split.h"
#include "model/TaggedEntry.h"
#include "model/User.h"

using namespace vemar;
using namespace recordtest;

namespace {

// A stored member as raw little-endian bits, whatever its type.
template <class V>
uint64_t Raw(const V& v)
{
    // A wider member would overrun the eight bytes of the result in the copy below.
    static_assert(sizeof(V) <= 8);
    // Starts at 0 so that narrower members have zero upper bytes. An int32 of -1 becomes
    // 0x00000000FFFFFFFF without sign extension, the same form the test uses for the values it
    // puts into a block.
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof(V));
    return bits;
}

// How the test reaches one stored member: its width in the block and a function that reads it as
// raw bits. The getter casts the base reference without a check, so it may only be given an entry
// of a class it was made for.
struct Member {
    size_t width;
    std::function<uint64_t(const TBaseEntry&)> get;
};
using Members = std::map<std::string, Member>;

// Makes a map entry whose key is the text of the expression itself. The strings in the layouts
// have to match it exactly, brackets included, as in "reserved53[0]". The null pointer is never
// followed, because sizeof does not evaluate its operand.
#define MEMBER(Class, expr)                                                                                         \
    {                                                                                                               \
        #expr, Member                                                                                               \
        {                                                                                                           \
            sizeof(static_cast<const Class*>(nullptr)->expr),                                                       \
                [](const TBaseEntry& e) { return Raw(static_cast<const Class&>(e).expr); }                         \
        }                                                                                                           \
    }

// A field of a record version: its offset in the block and the member it becomes.
struct Field {
    // Counted from the start of the piece while a shared piece is being described; At turns it
    // into an offset in the whole block.
    size_t offset;
    // Key into the Members map of the class. The width is looked up there and not repeated here.
    std::string member;
};
using Layout = std::vector<Field>;

// Appends b and keeps the order of both. The order matters for the test values, which are handed
// out field by field in layout order.
Layout& operator+=(Layout& a, const Layout& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Moves a piece to its place in the block. It works on its own copy; with base 40, for example, a
// field at 24 ends up at 64.
Layout At(size_t base, Layout fields)
{
    for (Field& f : fields) f.offset += base;
    return fields;
}

// The pieces several classes share.
Layout Tagged(size_t base)
{
    return At(base, {{0, "tagged.categoryId"}, {8, "tagged.familyMemberId"}, {16, "tagged.payeeId"},
                     {24, "tagged.projectId"}});
}

// The schedule fields, in their 40-byte form with noEntries at 36 or in the older 36-byte form
// without it. Bytes 1 to 3 and 13 belong to no field and are left out.
Layout Schedule(size_t base, bool withNoEntries)
{
    // The week mode at 23 sits between the weekday flags (16 to 22) and the month flags (24 to
    // 35), which the loops add one byte at a time.
    Layout l = {{0, "schedule.kind"}, {4, "schedule.start"}, {8, "schedule.end"}, {12, "schedule.endOn"},
                {14, "schedule.stepOrDay"}, {23, "schedule.weekMode"}};
    for (size_t i = 0; i < 7; ++i) l.push_back({16 + i, "schedule.weekdays[" + std::to_string(i) + "]"});
    for (size_t i = 0; i < 12; ++i) l.push_back({24 + i, "schedule.months[" + std::to_string(i) + "]"});
    if (withNoEntries) l.push_back({36, "schedule.noEntries"});
    return At(base, l);
}

// The 136 bytes of transaction fields of the current transaction record.
Layout TransactionFields(size_t base)
{
    // Reserved members carry the offset they have in the 168-byte transaction, where this piece
    // starts at 32: 32 + 84 gives reserved116, 32 + 114 gives reserved146. In scheduled
    // transactions the same members lie elsewhere.
    return At(base, {{0, "fromAccountId"},  {8, "toAccountId"},   {16, "splitId"},       {24, "loanId"},
                     {32, "descriptionId"}, {40, "commentId"},    {48, "custom1Id"},     {56, "custom3Id"},
                     {64, "currencyId"},    {72, "filesId"},      {80, "date"},          {84, "reserved116"},
                     {88, "amountOut"},     {96, "amountIn"},     {104, "quantity"},     {112, "status"},
                     {113, "custom2"},      {114, "reserved146"}, {116, "reserved148"},  {120, "currencyAmount"},
                     {128, "tax"}});
}

// The 160 bytes of the oldest transaction record.
Layout TransactionVersion0(size_t base)
{
    // The family member comes before the category, and there is no project. Bytes 108 to 111 and
    // 138 to 143 belong to no field, so the project and the reserved members are expected to keep
    // their defaults.
    return At(base, {{0, "fromAccountId"},          {8, "toAccountId"},      {16, "splitId"},
                     {24, "loanId"},                {32, "tagged.familyMemberId"}, {40, "tagged.categoryId"},
                     {48, "tagged.payeeId"},        {56, "descriptionId"},   {64, "commentId"},
                     {72, "custom1Id"},             {80, "custom3Id"},       {88, "currencyId"},
                     {96, "filesId"},               {104, "date"},           {112, "amountOut"},
                     {120, "amountIn"},             {128, "quantity"},       {136, "status"},
                     {137, "custom2"},              {144, "currencyAmount"}, {152, "tax"}});
}

// The 40 bytes of event fields.
Layout EventFields(size_t base)
{
    // As in the transaction fields, reserved60 is named after its place in the plain event, 32 +
    // 28. The three bytes after it and the last byte of the piece are padding.
    return At(base, {{0, "nameId"}, {8, "commentId"}, {16, "filesId"}, {24, "date"}, {28, "reserved60"},
                     {32, "secondDate"}, {36, "task"}, {37, "status"}, {38, "priority"}});
}

// The getters cast to TTransactionRecord, so one table serves both the plain and the scheduled
// transaction.
Members TransactionMembers()
{
    return {MEMBER(TTransactionRecord, tagged.categoryId), MEMBER(TTransactionRecord, tagged.familyMemberId),
            MEMBER(TTransactionRecord, tagged.payeeId),    MEMBER(TTransactionRecord, tagged.projectId),
            MEMBER(TTransactionRecord, fromAccountId),     MEMBER(TTransactionRecord, toAccountId),
            MEMBER(TTransactionRecord, splitId),           MEMBER(TTransactionRecord, loanId),
            MEMBER(TTransactionRecord, descriptionId),     MEMBER(TTransactionRecord, commentId),
            MEMBER(TTransactionRecord, custom1Id),         MEMBER(TTransactionRecord, custom3Id),
            MEMBER(TTransactionRecord, currencyId),        MEMBER(TTransactionRecord, filesId),
            MEMBER(TTransactionRecord, date),              MEMBER(TTransactionRecord, reserved116),
            MEMBER(TTransactionRecord, amountOut),         MEMBER(TTransactionRecord, amountIn),
            MEMBER(TTransactionRecord, quantity),          MEMBER(TTransactionRecord, status),
            MEMBER(TTransactionRecord, custom2),           MEMBER(TTransactionRecord, reserved146),
            MEMBER(TTransactionRecord, reserved148),       MEMBER(TTransactionRecord, currencyAmount),
            MEMBER(TTransactionRecord, tax)};
}

// The schedule record at the front of both scheduled classes.
template <class Scheduled>
Members ScheduleMembers()
{
    // The template parameter only decides the cast. The keys come out the same for both scheduled
    // classes, because the macro turns just the member expression into text.
    Members m = {MEMBER(Scheduled, schedule.kind),      MEMBER(Scheduled, schedule.start),
                 MEMBER(Scheduled, schedule.end),       MEMBER(Scheduled, schedule.endOn),
                 MEMBER(Scheduled, schedule.stepOrDay), MEMBER(Scheduled, schedule.weekMode),
                 MEMBER(Scheduled, schedule.noEntries)};
    // MEMBER cannot be used in a loop: its key would be the literal text with [i] in it, and its
    // getter captures nothing. This helper builds a one-byte member around a function that picks
    // the array element.
    auto flag = [](auto pick) {
        // Captures pick by value, since the stored getter is called long after this function has
        // returned.
        return Member{1, [pick](const TBaseEntry& e) { return Raw(pick(static_cast<const Scheduled&>(e).schedule)); }};
    };
    for (size_t i = 0; i < 7; ++i)
        m["schedule.weekdays[" + std::to_string(i) + "]"] = flag([i](const ScheduleRecord& r) { return r.weekdays[i]; });
    for (size_t i = 0; i < 12; ++i)
        m["schedule.months[" + std::to_string(i) + "]"] = flag([i](const ScheduleRecord& r) { return r.months[i]; });
    return m;
}

// Shared by the plain and the scheduled event in the same way as the transaction members.
Members EventMembers()
{
    return {MEMBER(TEvent, tagged.categoryId), MEMBER(TEvent, tagged.familyMemberId), MEMBER(TEvent, tagged.payeeId),
            MEMBER(TEvent, tagged.projectId),  MEMBER(TEvent, nameId),                MEMBER(TEvent, commentId),
            MEMBER(TEvent, filesId),           MEMBER(TEvent, date),                  MEMBER(TEvent, reserved60),
            MEMBER(TEvent, secondDate),        MEMBER(TEvent, task),                  MEMBER(TEvent, status),
            MEMBER(TEvent, priority)};
}

// On equal keys the entry of a stays, since insert does not overwrite. The tables joined here
// cannot collide, as all schedule keys begin with "schedule.".
Members Join(Members a, const Members& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// One record version of one class: its fields, the values some fields must hold for the case (a
// marker, a flag that changes how the rest is read), and what reading converts.
struct Case {
    // Shown in the trace of a failing case together with the type number.
    const char* name;
    uint32_t type;
    // The version passed to Read. It selects the layout the reader assumes for the block.
    uint32_t version;
    // Size of the block in this version, padding included. Reading has to consume exactly this
    // many bytes.
    size_t size;
    Layout layout;
    // Replaces the generated pattern for the named members, for example interval 0 to reach the
    // path on which a budget keeps its limits.
    std::map<std::string, uint64_t> fixed = {};
    // member -> expected value, given the values the block held (by member)
    std::function<void(std::map<std::string, uint64_t>&)> convert = {};
};

// What stays the same for all versions of a class: access to its members, and the current layout
// and size that each case is written back in.
struct ClassInfo {
    Members members;
    Layout current;
    size_t size;
};

// Also used for version 0, whose fields lie at the same offsets; only the meaning of the icon
// number differs there.
Layout AccountLayout()
{
    return {{0, "nameId"},     {8, "commentId"},       {16, "currencyId"},     {24, "groupId"},
            {32, "icon"},      {36, "reserved36"},     {40, "initialBalance"}, {48, "lastReconciled"},
            {52, "visible"},   {53, "reserved53[0]"},  {54, "reserved53[1]"},  {55, "reserved53[2]"}};
}

// Unlike an account, a group begins with eight reserved bytes, so its texts start at 8. Its older
// version has the same offsets too.
Layout GroupLayout()
{
    return {{0, "reserved0"}, {8, "nameId"}, {16, "commentId"}, {24, "currencyId"}, {32, "icon"}, {36, "reserved36"}};
}

// The marker at 69 and the two limit flags at 68 and 76 work together with the interval at 64, so
// cases for budgets have to choose these values on purpose.
Layout BudgetLayout()
{
    Layout l = Tagged(0);
    l += Layout{{32, "nameId"},          {40, "commentId"},        {48, "currencyId"},    {56, "amount"},
                {64, "interval"},        {68, "startLimitOn"},     {69, "limitsMarker"},  {70, "reserved70"},
                {72, "startLimit"},      {76, "endLimitOn"},       {77, "reserved77"},    {78, "reserved78"},
                {80, "endLimit"},        {84, "accumulate"},       {85, "reserved85"},    {86, "reserved86"},
                {88, "historyDepth"},    {92, "incomes"},          {93, "expenses"},      {94, "transfers"},
                {95, "loans"},           {96, "reserved96"},       {97, "leaveOutUncleared"}, {98, "customInclude"},
                {99, "customExclude"},   {100, "reserved100"}};
    return l;
}

// Texts and currency come before the tagged ids, and there is neither a project nor a limits
// marker. The only reserved member with a source here is reserved96, read from byte 88.
Layout BudgetVersion0()
{
    return {{0, "nameId"},           {8, "commentId"},         {16, "currencyId"},        {24, "tagged.categoryId"},
            {32, "tagged.familyMemberId"}, {40, "tagged.payeeId"}, {48, "amount"},          {56, "interval"},
            {60, "startLimitOn"},    {64, "startLimit"},       {68, "endLimitOn"},        {72, "endLimit"},
            {76, "accumulate"},      {80, "historyDepth"},     {84, "incomes"},           {85, "expenses"},
            {86, "transfers"},       {87, "loans"},            {88, "reserved96"},        {89, "leaveOutUncleared"},
            {90, "customInclude"},   {91, "customExclude"}};
}

// The fixed flag at 96 and the reserved bytes up to 103 push the interest rate to 104; in version
// 1 the rate is at 96.
Layout LoanLayout()
{
    Layout l = Tagged(0);
    l += Layout{{32, "nameId"},      {40, "commentId"},     {48, "accountId"},   {56, "currencyId"},
                {64, "linkedTransactionId"}, {72, "borrowed"}, {73, "reserved73"}, {74, "reserved74"},
                {76, "reserved76"},  {80, "amount"},        {88, "amountToPay"}, {96, "fixed"},
                {97, "reserved97"},  {98, "reserved98"},    {100, "reserved100"}, {104, "interestRate"},
                {112, "months"},     {116, "interestOnce"}, {117, "annuity"},    {118, "reserved118"},
                {120, "date"},       {124, "repaymentDate"}};
    return l;
}

// Describes the current version of all 16 classes, keyed by entry type. Members and layout are
// written out separately on purpose: the members come from the C++ classes, the offsets are stated
// by hand, and the tests compare the two.
std::map<uint32_t, ClassInfo> Classes()
{
    std::map<uint32_t, ClassInfo> c;
    Members split = {MEMBER(TSplit, date),          MEMBER(TSplit, reserved4),    MEMBER(TSplit, accountId),
                     MEMBER(TSplit, descriptionId), MEMBER(TSplit, commentId),    MEMBER(TSplit, custom1Id),
                     MEMBER(TSplit, custom3Id),     MEMBER(TSplit, custom2),      MEMBER(TSplit, reserved49[0]),
                     MEMBER(TSplit, reserved49[1]), MEMBER(TSplit, reserved49[2]), MEMBER(TSplit, reserved52),
                     MEMBER(TSplit, filesId),       MEMBER(TSplit, status),       MEMBER(TSplit, reserved65[0]),
                     MEMBER(TSplit, reserved65[1]), MEMBER(TSplit, reserved65[2]), MEMBER(TSplit, reserved68)};
    c[etSplit] = {split,
                  {{0, "date"},         {4, "reserved4"},      {8, "accountId"},      {16, "descriptionId"},
                   {24, "commentId"},   {32, "custom1Id"},     {40, "custom3Id"},     {48, "custom2"},
                   {49, "reserved49[0]"}, {50, "reserved49[1]"}, {51, "reserved49[2]"}, {52, "reserved52"},
                   {56, "filesId"},     {64, "status"},        {65, "reserved65[0]"}, {66, "reserved65[1]"},
                   {67, "reserved65[2]"}, {68, "reserved68"}},
                  72};

    // 32 bytes of tagged ids plus 136 bytes of transaction fields give the 168 bytes stated below.
    Layout transaction = Tagged(0);
    transaction += TransactionFields(32);
    c[etTransaction] = {TransactionMembers(), transaction, 168};

    // The schedule takes 40 bytes, so the tagged ids start at 40 and the transaction fields at 72:
    // 40 + 32 + 136 = 208.
    Layout scheduled = Schedule(0, true);
    scheduled += Tagged(40);
    scheduled += TransactionFields(72);
    c[etScheduledTransaction] = {Join(TransactionMembers(), ScheduleMembers<TScheduledTransaction>()), scheduled, 208};

    // The three code characters are listed as single bytes, so an exchange of two of them would be
    // noticed.
    c[etCurrency] = {{MEMBER(TCurrency, symbolId), MEMBER(TCurrency, nameId), MEMBER(TCurrency, reserved16),
                      MEMBER(TCurrency, symbolAfter), MEMBER(TCurrency, decimals), MEMBER(TCurrency, visible),
                      MEMBER(TCurrency, builtIn), MEMBER(TCurrency, updateRate), MEMBER(TCurrency, code[0]),
                      MEMBER(TCurrency, code[1]), MEMBER(TCurrency, code[2]), MEMBER(TCurrency, reserved28)},
                     {{0, "symbolId"},   {8, "nameId"},      {16, "reserved16"}, {20, "symbolAfter"},
                      {21, "decimals"},  {22, "visible"},    {23, "builtIn"},    {24, "updateRate"},
                      {25, "code[0]"},   {26, "code[1]"},    {27, "code[2]"},    {28, "reserved28"}},
                     32};

    c[etAccount] = {{MEMBER(TAccount, nameId), MEMBER(TAccount, commentId), MEMBER(TAccount, currencyId),
                     MEMBER(TAccount, groupId), MEMBER(TAccount, icon), MEMBER(TAccount, reserved36),
                     MEMBER(TAccount, initialBalance), MEMBER(TAccount, lastReconciled), MEMBER(TAccount, visible),
                     MEMBER(TAccount, reserved53[0]), MEMBER(TAccount, reserved53[1]), MEMBER(TAccount, reserved53[2])},
                    AccountLayout(), 56};

    c[etAccGroup] = {{MEMBER(TAccGroup, reserved0), MEMBER(TAccGroup, nameId), MEMBER(TAccGroup, commentId),
                      MEMBER(TAccGroup, currencyId), MEMBER(TAccGroup, icon), MEMBER(TAccGroup, reserved36)},
                     GroupLayout(), 40};

    c[etCategory] = {{MEMBER(TCategory, nameId), MEMBER(TCategory, commentId), MEMBER(TCategory, parentId),
                      MEMBER(TCategory, icon), MEMBER(TCategory, reserved28)},
                     {{0, "nameId"}, {8, "commentId"}, {16, "parentId"}, {24, "icon"}, {28, "reserved28"}},
                     32};

    c[etExRate] = {{MEMBER(TExRate, firstId), MEMBER(TExRate, secondId), MEMBER(TExRate, rate),
                    MEMBER(TExRate, date), MEMBER(TExRate, reserved28)},
                   {{0, "firstId"}, {8, "secondId"}, {16, "rate"}, {24, "date"}, {28, "reserved28"}},
                   32};

    // The view state is a nested struct; its four members are listed one by one, which pins their
    // order in bytes 40 to 63.
    c[etUser] = {{MEMBER(TUser, nameId), MEMBER(TUser, commentId), MEMBER(TUser, passwordId), MEMBER(TUser, hintId),
                  MEMBER(TUser, reserved32), MEMBER(TUser, icon), MEMBER(TUser, view.mainCurrencyId),
                  MEMBER(TUser, view.lastAccountId), MEMBER(TUser, view.periodStart), MEMBER(TUser, view.periodEnd)},
                 {{0, "nameId"},   {8, "commentId"}, {16, "passwordId"}, {24, "hintId"}, {32, "reserved32"},
                  {36, "icon"},    {40, "view.mainCurrencyId"}, {48, "view.lastAccountId"},
                  {56, "view.periodStart"}, {60, "view.periodEnd"}},
                 64};

    Layout event = Tagged(0);
    event += EventFields(32);
    c[etEvent] = {EventMembers(), event, 72};

    // The same build-up as the scheduled transaction, with 40 bytes of event fields at the end: 40
    // + 32 + 40 = 112.
    Layout scheduledEvent = Schedule(0, true);
    scheduledEvent += Tagged(40);
    scheduledEvent += EventFields(72);
    c[etScheduledEvent] = {Join(EventMembers(), ScheduleMembers<TScheduledEvent>()), scheduledEvent, 112};

    c[etBudget] = {{MEMBER(TBudget, tagged.categoryId), MEMBER(TBudget, tagged.familyMemberId),
                    MEMBER(TBudget, tagged.payeeId),    MEMBER(TBudget, tagged.projectId),
                    MEMBER(TBudget, nameId),            MEMBER(TBudget, commentId),
                    MEMBER(TBudget, currencyId),        MEMBER(TBudget, amount),
                    MEMBER(TBudget, interval),          MEMBER(TBudget, startLimitOn),
                    MEMBER(TBudget, limitsMarker),      MEMBER(TBudget, reserved70),
                    MEMBER(TBudget, startLimit),        MEMBER(TBudget, endLimitOn),
                    MEMBER(TBudget, reserved77),        MEMBER(TBudget, reserved78),
                    MEMBER(TBudget, endLimit),          MEMBER(TBudget, accumulate),
                    MEMBER(TBudget, reserved85),        MEMBER(TBudget, reserved86),
                    MEMBER(TBudget, historyDepth),      MEMBER(TBudget, incomes),
                    MEMBER(TBudget, expenses),          MEMBER(TBudget, transfers),
                    MEMBER(TBudget, loans),             MEMBER(TBudget, reserved96),
                    MEMBER(TBudget, leaveOutUncleared), MEMBER(TBudget, customInclude),
                    MEMBER(TBudget, customExclude),     MEMBER(TBudget, reserved100)},
                   BudgetLayout(), 104};

    c[etBudgetFilter] = {{MEMBER(TBudgetFilter, ownerBudgetId), MEMBER(TBudgetFilter, itemId),
                          MEMBER(TBudgetFilter, mode), MEMBER(TBudgetFilter, itemKind),
                          MEMBER(TBudgetFilter, reserved18), MEMBER(TBudgetFilter, reserved20)},
                         {{0, "ownerBudgetId"}, {8, "itemId"}, {16, "mode"}, {17, "itemKind"}, {18, "reserved18"},
                          {20, "reserved20"}},
                         24};

    c[etLoan] = {{MEMBER(TLoan, tagged.categoryId), MEMBER(TLoan, tagged.familyMemberId),
                  MEMBER(TLoan, tagged.payeeId),    MEMBER(TLoan, tagged.projectId),
                  MEMBER(TLoan, nameId),            MEMBER(TLoan, commentId),
                  MEMBER(TLoan, accountId),         MEMBER(TLoan, currencyId),
                  MEMBER(TLoan, linkedTransactionId), MEMBER(TLoan, borrowed),
                  MEMBER(TLoan, reserved73),        MEMBER(TLoan, reserved74),
                  MEMBER(TLoan, reserved76),        MEMBER(TLoan, amount),
                  MEMBER(TLoan, amountToPay),       MEMBER(TLoan, fixed),
                  MEMBER(TLoan, reserved97),        MEMBER(TLoan, reserved98),
                  MEMBER(TLoan, reserved100),       MEMBER(TLoan, interestRate),
                  MEMBER(TLoan, months),            MEMBER(TLoan, interestOnce),
                  MEMBER(TLoan, annuity),           MEMBER(TLoan, reserved118),
                  MEMBER(TLoan, date),              MEMBER(TLoan, repaymentDate)},
                 LoanLayout(), 128};

    c[etTag] = {{MEMBER(TTag, ownerId), MEMBER(TTag, tagId)}, {{0, "ownerId"}, {8, "tagId"}}, 16};

    // The expanded flag at 20 is the last field; the three bytes after it are padding and listed
    // as such in the coverage test.
    c[etSortOrder] = {{MEMBER(TSortOrder, userId), MEMBER(TSortOrder, ownerEntryId), MEMBER(TSortOrder, index),
                       MEMBER(TSortOrder, expanded)},
                      {{0, "userId"}, {8, "ownerEntryId"}, {16, "index"}, {20, "expanded"}},
                      24};
    return c;
}

// Older versions of an account or a group number their icons 601 lower and leave the u32 at 36 unread.
void IconShift(std::map<std::string, uint64_t>& v)
{
    // Adds as a signed 32-bit number and goes back through uint32_t, so the result has zero upper
    // bits like the values from Raw. The pattern puts bytes 33 to 36 into the icon, so 0x24232221
    // becomes 0x2423247A.
    v["icon"] = static_cast<uint32_t>(static_cast<int32_t>(v["icon"]) + 601);
    // With the entry gone, the default of a fresh object is expected. The block holds values other
    // than 0 at this place, so a reader that copied them would fail.
    v.erase("reserved36");
}

// Lists what is read: first each class in its current version, then the older versions with their
// conversions. Members that an old layout lacks need no mention, as the test expects their
// defaults.
std::vector<Case> Cases(const std::map<uint32_t, ClassInfo>& classes)
{
    std::vector<Case> cases;
    // Every current version, laid out as its class says.
    for (const auto& [type, info] : classes) {
        Case c{"current", type, 0, info.size, info.current};
        // Asks a new entry for its version, so these cases follow a class when its version number
        // goes up.
        c.version = CreateEntryByType(type)->GetVersion();
        // The pattern gives the interval a value other than 0. With a marker of 0 the reader would
        // then clear the limit flags, and the block would not come back unchanged.
        if (type == etBudget) c.fixed = {{"limitsMarker", 1}};
        cases.push_back(c);
    }

    Layout account0 = AccountLayout();
    cases.push_back({"account version 0", etAccount, 0, 56, account0, {}, IconShift});
    cases.push_back({"group version 0", etAccGroup, 0, 40, GroupLayout(), {}, IconShift});

    // Needs no conversion function: the values stay the same and only their offsets change.
    cases.push_back({"transaction version 0", etTransaction, 0, 160, TransactionVersion0(0)});

    // The 36-byte schedule moves the rest up by 4 bytes, to 36 and 68: 36 + 32 + 136 = 204.
    Layout scheduled1 = Schedule(0, false);
    scheduled1 += Tagged(36);
    scheduled1 += TransactionFields(68);
    cases.push_back({"scheduled transaction version 1", etScheduledTransaction, 1, 204, scheduled1});
    // A whole version 0 transaction follows the short schedule, 36 + 160 = 196 bytes, with its own
    // order of family member and category.
    Layout scheduled0 = Schedule(0, false);
    scheduled0 += TransactionVersion0(36);
    cases.push_back({"scheduled transaction version 0", etScheduledTransaction, 0, 196, scheduled0});

    // The oldest event keeps three ids of the tagged part after its texts, one date for both, and a
    // completed flag for the status.
    Layout event0 = {{0, "nameId"},      {8, "commentId"},    {16, "tagged.categoryId"}, {24, "tagged.familyMemberId"},
                     {32, "tagged.payeeId"}, {40, "date"},    {48, "status"}};
    // The single stored date has to appear in both date members. The pattern gives the completed
    // flag the value 45, so this case covers the completed side; a flag of 0 is tried in the event
    // test of the byte tests.
    cases.push_back({"event version 0", etEvent, 0, 52, event0, {}, [](std::map<std::string, uint64_t>& v) {
                         v["secondDate"] = v["date"];
                         v["status"] = v["status"] != 0 ? TEvent::kCompleted : TEvent::kInProgress;
                     }});

    // The event fields already have their current form here. Only the schedule is shorter, so the
    // total is 36 + 32 + 40 = 108.
    Layout scheduledEvent0 = Schedule(0, false);
    scheduledEvent0 += Tagged(36);
    scheduledEvent0 += EventFields(68);
    cases.push_back({"scheduled event version 0", etScheduledEvent, 0, 108, scheduledEvent0});

    // Before the limits marker, a budget with an interval lost its limits on reading.
    cases.push_back({"budget version 0 without an interval", etBudget, 0, 92, BudgetVersion0(), {{"interval", 0}}});
    // The pattern fills the interval with a value other than 0, so both flags are expected to be
    // cleared. The limit dates are not touched and must still arrive.
    cases.push_back({"budget version 0 with an interval", etBudget, 0, 92, BudgetVersion0(), {},
                     [](std::map<std::string, uint64_t>& v) { v["startLimitOn"] = v["endLimitOn"] = 0; }});
    // The block has the current size and layout, and the marker alone makes the reader convert it.
    // The limits go as in version 0, and afterwards the marker is 1, so a second read changes
    // nothing more.
    cases.push_back({"budget without its marker", etBudget, 1, 104, BudgetLayout(), {{"limitsMarker", 0}},
                     [](std::map<std::string, uint64_t>& v) {
                         v["startLimitOn"] = v["endLimitOn"] = 0;
                         v["limitsMarker"] = 1;
                     }});

    // The fixed flag is not stored in this version, so its default is expected. The unlisted bytes
    // 73 to 79 and 110 to 111 are padding.
    Layout loan1 = Tagged(0);
    loan1 += Layout{{32, "nameId"},   {40, "commentId"},      {48, "accountId"},    {56, "currencyId"},
                    {64, "linkedTransactionId"}, {72, "borrowed"}, {80, "amount"},   {88, "amountToPay"},
                    {96, "interestRate"}, {104, "months"},    {108, "interestOnce"}, {109, "annuity"},
                    {112, "date"},    {116, "repaymentDate"}};
    cases.push_back({"loan version 1", etLoan, 1, 120, loan1});
    // The texts, account and currency precede the tagged ids, and the project is missing, which
    // makes the block 8 bytes shorter than version 1.
    Layout loan0 = {{0, "nameId"},        {8, "commentId"},      {16, "accountId"},    {24, "currencyId"},
                    {32, "tagged.categoryId"}, {40, "tagged.familyMemberId"}, {48, "tagged.payeeId"},
                    {56, "linkedTransactionId"}, {64, "borrowed"}, {72, "amount"},    {80, "amountToPay"},
                    {88, "interestRate"}, {96, "months"},        {100, "interestOnce"}, {101, "annuity"},
                    {104, "date"},        {108, "repaymentDate"}};
    cases.push_back({"loan version 0", etLoan, 0, 112, loan0});
    return cases;
}

// Writes the low byte first: 0x0201 with width 2 becomes 01 02. The at() call throws if a field
// reaches past the end of the block, so a wrong offset or size in a table cannot write outside it.
void Put(Bytes& block, size_t at, size_t width, uint64_t value)
{
    for (size_t i = 0; i < width; ++i) block.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}

class RecordFields : public ::testing::Test {
protected:
    FixedClock clock_{CivilDay{2024, 3, 1}, 17092656000000ull};
    // Keeps default dates equal between entries created at different moments of a test. It is
    // declared after clock_ because it refers to it.
    ScopedClock pin_{clock_};
};

// Takes each case through the same steps: fill a block, work out what the entry must hold, read
// the block, compare every member, then write the entry and compare all bytes.
TEST_F(RecordFields, EveryFieldOfEveryVersionSitsAtItsOffset)
{
    const auto classes = Classes();
    size_t versions = 0;
    for (const Case& c : Cases(classes)) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << ", " << c.name);
        const ClassInfo& info = classes.at(c.type);
        // Never read into; it only supplies the defaults for members that the block does not
        // contain.
        const auto fresh = CreateEntryByType(c.type);

        // Every byte a field covers gets a byte value of its own (1 to 250 in turn); the rest is 0.
        Bytes block(c.size, 0);
        std::map<std::string, uint64_t> values;
        uint8_t next = 0;
        for (const Field& f : c.layout) {
            // Catches a name in a layout that no member table knows, before at() below would
            // throw.
            ASSERT_EQ(1u, info.members.count(f.member)) << f.member;
            const size_t width = info.members.at(f.member).width;
            uint64_t value = 0;
            for (size_t i = 0; i < width; ++i) {
                // Runs from 1 to 250 and then starts again, so 0 never occurs and an unread field
                // cannot pass as a zero. The largest block has 208 bytes, so no value repeats
                // within one block.
                next = static_cast<uint8_t>(next % 250 + 1);
                // The first byte of a field goes into the lowest bits, matching the order in which
                // Put writes them.
                value |= uint64_t{next} << (8 * i);
            }
            // The field has already used up its pattern bytes at this point, so fixing one value
            // does not change the values of the fields after it.
            if (auto it = c.fixed.find(f.member); it != c.fixed.end()) value = it->second;
            Put(block, f.offset, width, value);
            values[f.member] = value;
        }

        // What the entry must hold: the block's values, converted, and the defaults for the rest.
        std::map<std::string, uint64_t> expected;
        // Starts with the defaults for all members; the values from the block are laid over them
        // below. Whatever a version does not store is thereby checked against the default.
        for (const auto& [name, member] : info.members) expected[name] = member.get(*fresh);
        std::map<std::string, uint64_t> read = values;
        // The check is needed because calling an empty std::function throws, and cases without a
        // conversion leave it empty.
        if (c.convert) c.convert(read);
        for (const auto& [name, value] : read) expected[name] = value;

        const auto entry = CreateEntryByType(c.type);
        const auto r = Read(*entry, block, c.version);
        ASSERT_TRUE(r.ok);
        // The reader must stop exactly at the end of the block. Fields read correctly from a
        // version with a wrong total size would otherwise go unnoticed.
        EXPECT_EQ(static_cast<int64_t>(c.size), r.position);
        for (const auto& [name, member] : info.members)
            EXPECT_EQ(expected[name], member.get(*entry)) << name;

        // Written back in the current version: each value at its current offset.
        Bytes written(info.size, 0);
        // Uses the current layout even for old versions and takes the converted values. Bytes that
        // no field covers stay 0, so the comparison below also demands that padding is written as
        // 0.
        for (const Field& f : info.current) Put(written, f.offset, info.members.at(f.member).width, expected[f.member]);
        EXPECT_EQ(written, Body(*entry));
        ++versions;
    }
    // Guards against cases that drop out of the tables unseen. Adding a class or a case means
    // raising this number.
    EXPECT_EQ(28u, versions); // 16 current versions, 10 older ones, two more ways budgets convert
}

// The tables above cover every byte of each current block that is not padding.
TEST_F(RecordFields, TheLayoutsCoverEveryByteButThePadding)
{
    // Each gap follows a narrow field. In the event, for example, the one-byte reserved60 leaves
    // 61 to 63, and the priority at 70 leaves 71. In the scheduled event the 40 schedule bytes
    // shift these to 101 to 103 and 111.
    const std::map<uint32_t, std::vector<size_t>> padding = {
        {etEvent, {61, 62, 63, 71}},
        {etUser, {33, 34, 35}},
        {etSortOrder, {21, 22, 23}},
        {etScheduledTransaction, {1, 2, 3, 13, 37, 38, 39}},
        {etScheduledEvent, {1, 2, 3, 13, 37, 38, 39, 101, 102, 103, 111}},
    };
    for (const auto& [type, info] : Classes()) {
        SCOPED_TRACE(type);
        // Counts instead of flags, so that two overlapping fields show up as 2 and a forgotten
        // byte as 0.
        std::vector<int> covered(info.size, 0);
        for (const Field& f : info.current)
            for (size_t i = 0; i < info.members.at(f.member).width; ++i) ++covered.at(f.offset + i);
        // Classes missing from the padding map must be covered by fields alone. A byte listed as
        // padding although a field covers it is counted twice and fails too.
        if (auto it = padding.find(type); it != padding.end())
            for (size_t at : it->second) ++covered.at(at);
        // Requires exactly one owner per byte. A byte without one would always be 0 in the blocks
        // of the test above, and a mistake in reading it would stay hidden.
        for (size_t at = 0; at < info.size; ++at) EXPECT_EQ(1, covered[at]) << "byte " << at;
    }
}

} // namespace
