/*
 * Turns tables of numbered emoji into icons that are drawn on demand. ForEachGlyph walks the
 * tables for both EntryGlyph and FillEntryIcons, while EntryIconGroups hands out the groups'
 * indexes in table order. FillEntryIcons has to run before LoadUserIcons: the first sets the
 * shared list from the tables, the second copies that list, pads it and appends the icons read
 * from files. Drawing waits until TEmojiIconEngine is asked for a size, and its result is kept in
 * QPixmapCache.
 */
#include "ui/common/EntryIcons.h"

#include <QDir>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QVector>
#include <algorithm>
#include <span>
#include <vector>

#include "ui/common/FormGround.h"

namespace ui {

namespace {

// Pairs an index with its picture as UTF-8 text. It is a string and not one character because many
// emoji are sequences: 416 is a plain # followed by two combining code points, and has to be kept
// and drawn whole.
struct TGlyph {
    int16_t index;
    const char* text; // null: the picture an earlier group gives that index
};

// A group only views its pictures, so the array behind glyphs must outlive it; the ones used in
// kGroups are static.
struct TGroup {
    int16_t textId;
    const char* english;
    int16_t representative; // drawn beside the group's name; need not be one of its pictures
    std::span<const TGlyph> glyphs;
};

// Each index of the numbered list and its picture, grouped and ordered as the icon picker shows
// them. An index that two groups share has a picture that fits both.
const TGlyph kAccounting[] = {
    {601, "💵"}, {602, "💴"}, {603, "💶"}, {604, "💷"}, {605, "💸"}, {606, "💳"}, {607, "🧾"}, {608, "🏦"}, {609, "💹"},
    {610, "🪙"}, {611, "💲"}, {612, "💱"}, {613, "🏧"}, {614, "🧮"}, {615, "📒"}, {616, "🔑"}, {617, "🔒"}, {618, "📓"},
    {619, "📔"}, {620, "📕"}, {624, "📗"}, {625, "📘"}, {627, "📙"}, {628, "⚖️"}, {629, "🏛️"}, {630, "🤝"},
    {631, "💎"}, {632, "🎁"}, {633, "🛒"}, {634, "🛍️"}, {635, "🏠"}, {636, "🏡"}, {638, "🏘️"}, {640, "🏬"},
    {641, "🏪"}, {642, "🏨"}, {643, "🐷"}, {644, "🏺"}, {645, "🗝️"}, {646, "🔐"}, {647, "📜"}, {648, "💯"},
    {649, "🧑‍💼"}, {650, "🪪"}, {651, "🎰"}, {652, "🧧"}, {653, "💌"}, {657, "🥇"}, {561, "🏆"}, {578, "📯"},
    {581, "🌱"}, {582, "🍀"}, {588, "📈"},
};

const TGlyph kOffice[] = {
    {40, "📎"}, {43, "🖇️"}, {44, "📏"}, {45, "📐"}, {47, "🖋️"}, {49, "✒️"}, {51, "🖌️"}, {52, "🖍️"}, {53, "📝"},
    {55, "✂️"}, {107, "📌"}, {231, "🖊️"}, {238, "📄"}, {239, "📃"}, {273, "📑"}, {281, "💼"}, {282, "📋"}, {283, "📁"},
    {284, "📂"}, {285, "🗂️"}, {286, "🗃️"}, {549, "🗄️"}, {550, "🗑️"}, {551, "📅"}, {552, "📆"}, {553, "🗓️"},
    {556, "📇"}, {574, "📊"}, {159, "📈"}, {167, "📉"}, {194, "📍"}, {227, "🖨️"}, {289, "💻"}, {576, "🖥️"},
    {577, "⌨️"}, {587, "🖱️"}, {599, "💾"}, {637, "📠"}, {639, "☎️"}, {656, "📧"},
};

const TGlyph kMultimedia[] = {
    {7, "🎶"}, {14, "🎤"}, {15, "🎧"}, {16, "🎵"}, {18, "🎼"}, {19, "🎹"}, {20, "🥁"}, {21, "🎷"}, {22, "🎺"}, {23, "🎸"},
    {24, "🪕"}, {25, "🎻"}, {26, "📻"}, {27, "📺"}, {28, "📷"}, {29, "📸"}, {30, "📹"}, {31, "🎥"}, {32, "📽️"},
    {33, "🎞️"}, {34, "🎬"}, {35, "🎮"}, {36, "🕹️"}, {37, "👾"}, {42, "🎲"}, {46, "🧩"}, {56, "♟️"}, {57, "🃏"},
    {58, "🎴"}, {59, "📱"}, {60, "📲"}, {61, "💿"}, {161, "📀"}, {197, "📼"}, {215, "🔊"}, {274, "🔉"}, {280, "🔈"},
    {589, "🔇"}, {590, "📢"}, {592, "📣"}, {593, "🎙️"}, {594, "🎚️"}, {595, "🎛️"}, {597, "📡"}, {600, "🛰️"},
    {658, "🖼️"}, {659, "🎨"}, {660, "🎭"}, {661, "🎪"}, {662, "🎟"}, {663, "🎫"}, {664, "🎠"}, {665, "🎡"}, {666, "🎢"},
    {667, "📖"}, {668, "📚"}, {669, "🔌"}, {670, "🔋"}, {671, "🖲️"}, {673, "💽"}, {674, "🎦"}, {675, "📶"}, {676, "📳"},
    {677, "🔔"}, {681, "🔕"}, {682, "🪗"}, {683, "🪘"}, {684, "🎐"}, {685, "🪅"}, {686, "🪩"}, {690, "🕶️"}, {691, "👓"},
    {692, "📟"},
};

const TGlyph kIndustry[] = {
    {68, "🏗️"}, {69, "🔧"}, {70, "🧪"}, {71, "🔨"}, {72, "⚒️"}, {73, "🛠️"}, {74, "⛏️"}, {75, "🪚"}, {76, "🔩"},
    {77, "⚙️"}, {78, "🗜️"}, {79, "🧰"}, {80, "🧲"}, {81, "🪜"}, {82, "🛢️"}, {83, "🔬"}, {84, "⛓️"}, {85, "🧱"},
    {86, "🪵"}, {87, "🏚️"}, {88, "🔥"}, {89, "💡"}, {90, "🔦"}, {92, "🪛"}, {93, "🪝"}, {94, "🧯"}, {152, "🛡️"},
    {185, "🚚"}, {186, "🚛"}, {187, "🚜"}, {190, "🏹"}, {201, "⚔️"}, {202, "🗡️"}, {203, "🔫"}, {226, "🧨"},
    {254, "♻️"}, {331, "⛽"}, {334, "💣"}, {335, "🪓"}, {336, "🔪"}, {337, "🧹"}, {338, "🏭"}, {339, "⚗️"},
    {340, "🧺"}, {341, "🧻"}, {342, "🪣"}, {343, "🧼"}, {557, "🪥"}, {579, "🧽"}, {580, "🪤"}, {621, "⚓"}, {622, "🎣"},
    {623, "🧵"}, {655, "🧶"}, {678, "🪡"}, {679, "🧷"}, {680, "🪢"},
};

// The nulls at 185, 186, 187 and 331 refer to kIndustry. Giving such an index a text here too
// would make ForEachGlyph visit it twice, and the later text would win.
const TGlyph kTransportation[] = {
    {134, "🚕"}, {169, "🧳"}, {185, nullptr}, {186, nullptr}, {187, nullptr}, {188, "🚙"}, {189, "🚌"}, {207, "🚲"},
    {220, "🚎"}, {221, "🏎️"}, {295, "🚓"}, {296, "🚒"}, {297, "🚐"}, {298, "🛻"}, {299, "🛵"}, {300, "🚑"}, {301, "⛵"},
    {302, "🏍️"}, {304, "🛺"}, {305, "🚨"}, {307, "🚔"}, {310, "🚍"}, {314, "🚘"}, {315, "🚖"}, {316, "🚡"}, {317, "🚠"},
    {320, "🚟"}, {321, "🚃"}, {322, "🚋"}, {323, "🚞"}, {324, "🚝"}, {325, "🚄"}, {326, "🚅"}, {327, "🚈"}, {328, "🚗"},
    {329, "🚂"}, {330, "🚆"}, {332, "🚇"}, {333, "🚊"}, {331, nullptr}, {303, "🚉"}, {318, "✈️"}, {319, "🛫"},
};

// A null is resolved by its index alone: EntryGlyph(300) finds the ambulance in kTransportation,
// and 70, 83 and 339 are found in kIndustry.
const TGlyph kMedicine[] = {
    {67, "💉"}, {70, nullptr}, {83, nullptr}, {136, "🩸"}, {137, "🩹"}, {139, "🩺"}, {141, "🩻"}, {143, "🏥"},
    {145, "🦷"}, {146, "🦴"}, {147, "🧠"}, {148, "🫀"}, {149, "🫁"}, {151, "💊"}, {191, "👁️"}, {217, "👂"}, {255, "🌿"},
    {300, nullptr}, {339, nullptr}, {359, "🧑‍⚕️"}, {373, "🤒"}, {374, "🤧"}, {376, "🤕"}, {387, "🧑‍🦽"}, {388, "🤰"},
    {444, "👃"}, {445, "🦵"}, {499, "🦶"}, {500, "🦾"}, {501, "🦿"}, {502, "🧑‍🔬"}, {536, "🥼"}, {537, "😷"},
    {538, "🤮"}, {539, "🤢"}, {540, "🧴"}, {541, "🧻"}, {144, "🛁"}, {591, "🚿"}, {598, "🪒"},
};

// The text of 511 is kept here, and kTags lists the same index with a null. Dropping the entry
// here would leave the one in kTags without a picture.
const TGlyph kActivities[] = {
    {111, "🏀"}, {114, "🏈"}, {115, "⚾"}, {116, "🎾"}, {119, "🏐"}, {120, "🏉"}, {121, "🎱"}, {122, "⚽"}, {126, "🏓"},
    {127, "🏸"}, {131, "🏒"}, {135, "🏑"}, {212, "🥍"}, {213, "🏏"}, {301, nullptr}, {487, "⛳"}, {488, "🏹"},
    {489, "🎿"}, {490, "⛷️"}, {491, "🏂"}, {496, "🏋️"}, {498, "🤸"}, {497, "🏊"}, {511, "🎟️"},
};

const TGlyph kEnvironment[] = {
    {193, "🌲"}, {207, nullptr}, {209, "🌳"}, {210, "🌴"}, {211, "🌵"}, {225, "🌷"}, {254, nullptr}, {255, nullptr},
    {257, "🌹"}, {258, "🌻"}, {260, "🌼"}, {261, "🌸"}, {265, "💐"}, {266, "🍁"}, {267, "🍂"}, {268, "🍃"}, {270, "🌍"},
    {344, "🌎"}, {345, "☀️"}, {346, "🍄"}, {347, "🌤️"}, {348, "🌾"}, {349, "🌰"}, {350, "⛅"}, {351, "🌧️"},
    {516, "⛈️"}, {517, "🌩️"}, {518, "❄️"}, {519, "☃️"}, {581, nullptr}, {582, nullptr}, {596, "🌈"},
};

const TGlyph kPeople[] = {
    {353, "👶"}, {354, "🧒"}, {355, "👦"}, {356, "👧"}, {357, "👨"}, {358, "👩"}, {359, nullptr}, {360, "🧓"},
    {361, "👴"}, {362, "👵"}, {363, "👱"}, {364, "🧔"}, {365, "👨‍🦰"}, {366, "👩‍🦰"}, {367, "👨‍🦱"}, {368, "👩‍🦱"},
    {369, "👨‍🦳"}, {370, "👩‍🦳"}, {371, "👨‍🦲"}, {372, "👩‍🦲"}, {373, nullptr}, {374, nullptr}, {375, "👮"},
    {376, nullptr}, {377, "🕵️"}, {378, "💂"}, {379, "👷"}, {380, "🤴"}, {381, "👸"}, {382, "👳"}, {383, "👲"},
    {384, "🧕"}, {385, "🤵"}, {386, "👰"}, {387, nullptr}, {388, nullptr}, {389, "🎅"}, {390, "🤶"}, {391, "🦸"},
    {392, "🦹"}, {393, "🧙"}, {394, "🧚"}, {395, "🧛"}, {396, "🧜"}, {397, "🧝"}, {398, "🙋"}, {399, "🙆"}, {400, "🙅"},
    {401, "🧑"}, {402, "🤷"}, {403, "🙇"}, {404, "🤦"}, {405, "💁"}, {406, "🙎"}, {407, "🙍"}, {408, "🧏"}, {409, "👪"},
    {687, "👫"}, {688, "👬"}, {689, "👭"},
};

// Position, not number, decides the order in the picker: 426 follows 443 here, and EntryIconGroups
// passes that order on.
const TGlyph kFood[] = {
    {419, "🍏"}, {420, "🍎"}, {421, "🍊"}, {422, "🍋"}, {424, "🍌"}, {425, "🍇"}, {427, "🍓"}, {429, "🥕"}, {430, "🥦"},
    {431, "🍅"}, {434, "🥔"}, {435, "🍞"}, {436, "🥐"}, {437, "🧀"}, {438, "🥚"}, {439, "🍳"}, {440, "🥓"}, {441, "🍗"},
    {442, "🍖"}, {443, "🍔"}, {426, "🍕"}, {346, nullptr}, {348, nullptr}, {349, nullptr}, {492, "🌭"}, {493, "🥪"},
    {494, "🌮"}, {495, "🍝"}, {154, "🍜"}, {155, "🍣"}, {171, "🍰"}, {423, "🍫"}, {428, "☕"}, {672, "🍵"},
};

// One picture may stand under two indexes, as the shopping cart does at 62 here and at 633 in
// kAccounting. What must stay unique is an index that carries a text.
const TGlyph kObjects[] = {
    {166, "🛋️"}, {2, "🪑"}, {3, "🚪"}, {5, "🛏️"}, {8, "🪞"}, {9, "🪟"}, {10, "🚽"}, {11, "🧸"}, {12, "🪆"}, {13, "🖼️"},
    {17, "🕰️"}, {39, "⏰"}, {40, nullptr}, {41, "⌚"}, {54, "🧯"}, {55, nullptr}, {62, "🛒"}, {63, "🗝️"}, {64, "🔓"},
    {65, "🔏"}, {91, "🔨"}, {97, "🪴"}, {98, "🏺"}, {99, "🧭"}, {101, "⏳"}, {106, "⌛"}, {107, nullptr}, {108, "🌂"},
    {109, "☂️"}, {110, "👜"}, {133, "👛"}, {138, "👝"}, {153, "🎒"}, {156, "👓"}, {157, "🧢"}, {158, "🎩"}, {160, "👒"},
    {162, "👑"}, {163, "💍"}, {164, "👔"}, {168, "👕"}, {169, nullptr}, {179, "👖"}, {180, "🧣"}, {181, "🧤"},
    {182, "🧥"}, {183, "🧦"}, {184, "👗"}, {192, "👘"}, {195, "👙"}, {198, "👚"}, {200, "👠"}, {205, "👡"}, {206, "👢"},
    {216, "👞"}, {218, "👟"}, {219, "🩴"}, {222, "🧶"}, {223, "🪡"}, {224, "🔮"}, {228, "🧿"}, {229, "🪬"},
    {231, nullptr}, {233, "📿"}, {66, "💈"}, {95, "🛎️"}, {100, "🪙"}, {170, "🕯️"}, {234, "🪔"}, {583, "💡"},
    {584, "📦"}, {585, "🏮"}, {586, "🎀"}, {616, nullptr}, {617, nullptr}, {626, "🎈"}, {654, "🎉"},
};

const TGlyph kSymbols[] = {
    {142, "❤️"}, {352, "🧡"}, {4, "💛"}, {102, "💚"}, {103, "💙"}, {104, "💜"}, {105, "🖤"}, {242, "🤍"}, {243, "🤎"},
    {244, "💔"}, {245, "❣️"}, {246, "💕"}, {247, "☑️"}, {248, "✔️"}, {249, "❌"}, {250, "❎"}, {251, "➕"},
    {252, "➖"}, {253, "➗"}, {271, "✖️"}, {275, "❓"}, {276, "❔"}, {277, "❕"}, {278, "❗"}, {279, "⚠️"},
    {290, "🚫"}, {291, "⛔"}, {292, "🔞"}, {293, "☢️"}, {294, "☣️"}, {448, "⬆️"}, {450, "✅"}, {452, "⬇️"},
    {558, "⬅️"}, {559, "➡️"}, {562, "↗️"}, {563, "↘️"}, {564, "↙️"}, {565, "↖️"}, {566, "🔄"}, {567, "🔃"},
    {568, "🔁"}, {569, "🔂"}, {570, "▶️"}, {571, "⏸️"}, {572, "⏹️"}, {471, "⏺️"}, {472, "⏭️"}, {473, "⏮️"},
    {474, "⏩"}, {520, "⏪"}, {521, "🔼"}, {522, "🔽"}, {523, "ℹ️"}, {524, "🆗"}, {525, "🆕"}, {410, "🆓"}, {411, "🆒"},
    {414, "🆘"}, {415, "🔟"}, {416, "#️⃣"}, {417, "*️⃣"}, {418, "💤"},
};

const TGlyph kTags[] = {
    {505, "🔴"}, {506, "🟠"}, {507, "🟡"}, {508, "🏷️"}, {509, "🟢"}, {510, "🔵"}, {512, "🟣"}, {513, "🟤"}, {514, "⚫"},
    {515, "⚪"}, {511, nullptr}, {531, "🟥"}, {532, "🟧"}, {533, "🟨"}, {534, "🟩"}, {535, "🟦"}, {526, "🟪"},
    {527, "🟫"}, {528, "⬛"}, {529, "⬜"}, {530, "🔺"},
};

// Pictures in no group of the picker (173 stands beside the accounting group).
const TGlyph kUngrouped[] = {
    {173, "💰"}, {1, "🗨️"}, {6, "💬"}, {38, "💭"}, {48, "🗯️"}, {50, "♠️"}, {96, "♥️"}, {112, "♦️"}, {113, "♣️"},
    {117, "🔗"}, {118, "🔍"}, {123, "🔎"}, {124, "🔆"}, {125, "🔅"}, {128, "⚡"}, {129, "🌀"}, {130, "🌐"}, {132, "🧿"},
    {140, "🛑"}, {150, "🔯"}, {165, "☯️"}, {172, "☮️"}, {174, "✝️"}, {175, "☪️"}, {176, "🕉️"}, {177, "☸️"},
    {178, "✡️"}, {196, "🔱"}, {199, "📛"}, {204, "🈁"}, {208, "🈂️"}, {214, "🆖"}, {230, "🆙"}, {232, "🆚"},
    {235, "🅰️"}, {236, "🅱️"}, {237, "🆎"}, {240, "🅾️"}, {241, "🔠"}, {256, "🔡"}, {259, "🔢"}, {262, "🔣"},
    {263, "🔤"}, {264, "🚾"}, {269, "🚼"}, {272, "🛗"}, {287, "🚻"}, {288, "🚹"}, {306, "🚺"}, {308, "🚮"}, {309, "🚰"},
    {311, "🛅"}, {312, "🛄"}, {313, "🛃"}, {412, "🛂"}, {413, "⏏️"}, {432, "🎦"}, {433, "🔅"}, {446, "🎌"}, {447, "🏁"},
    {449, "🏳️‍🌈"}, {451, "🎏"}, {453, "🎍"}, {454, "🎋"}, {455, "🎎"}, {456, "🎑"}, {457, "🧨"}, {458, "✨"},
    {459, "🎇"}, {460, "🎆"}, {461, "🌠"}, {462, "🌌"}, {463, "🌃"}, {464, "🏙️"}, {465, "🌆"}, {466, "🌇"}, {467, "🌉"},
    {468, "🗼"}, {469, "🗽"}, {470, "🗿"}, {475, "🗻"}, {476, "🏯"}, {477, "🏰"}, {478, "💒"}, {479, "⛪"}, {480, "🕌"},
    {481, "🛕"}, {482, "🕍"}, {483, "⛩️"}, {484, "🕋"}, {485, "⛲"}, {486, "⛱️"}, {503, "🏖️"}, {504, "🏜️"},
    {542, "🌁"}, {543, "🌄"}, {544, "🌅"}, {545, "🎑"}, {546, "🗾"}, {547, "🪐"}, {548, "☄️"}, {554, "🌑"}, {555, "🌒"},
    {560, "🌓"}, {573, "🌔"}, {575, "🌕"},
};

// The first number is a textId, not an index of a picture: 500 names the Accounting group here,
// while index 500 is a picture in kMedicine. The third number is an index, and Accounting's 173 is
// the only one that lies outside its own group.
const TGroup kGroups[] = {
    {500, "Accounting", 173, kAccounting},
    {501, "Office", 281, kOffice},
    {502, "Multimedia", 16, kMultimedia},
    {503, "Industry", 338, kIndustry},
    {504, "Transportation", 328, kTransportation},
    {505, "Medicine", 151, kMedicine},
    {506, "Activities", 122, kActivities},
    {507, "Environment", 209, kEnvironment},
    {508, "People", 401, kPeople},
    {509, "Food", 420, kFood},
    {510, "Objects", 166, kObjects},
    {511, "Symbols", 450, kSymbols},
    {512, "Tags", 508, kTags},
};

// The highest index in the tables, found in kMultimedia. FillEntryIcons sizes its vector by it, so
// a higher index added to a table needs this raised as well, or the write to icons[index] runs
// past the end.
constexpr int kLastGlyphIndex = 692;
// The index of the first icon read from a file. As it is fixed, pictures added to the tables below
// it do not move the files' numbers.
constexpr int kUserIconsFrom = 1001;

// Draws one emoji at the size asked for, once per size and mode in the whole program: every
// window and section makes its icons anew, and drawing a colour emoji decodes its picture.
class TEmojiIconEngine : public QIconEngine {
public:
    explicit TEmojiIconEngine(QString glyph) : glyph_(std::move(glyph)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Painting goes through pixmap, so it uses the same cached picture as a direct request for
        // one.
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    // The on and off states look alike, so the state is ignored and both share one cached picture.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        // The key has to hold everything that changes the drawing: the text, both sides and the
        // mode. Without the mode, a dimmed picture could be served for an enabled button.
        const QString key =
            QStringLiteral("emoji/%1/%2x%3/%4").arg(glyph_).arg(size.width()).arg(size.height()).arg(static_cast<int>(mode));
        QPixmap picture;
        if (QPixmapCache::find(key, &picture))
            return picture;
        picture = QPixmap(size);
        // A new QPixmap has undefined contents, so it is cleared before the emoji is drawn over
        // it.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // A colour emoji does not follow the pen's colour, so the disabled look comes from
        // opacity, set before the text is drawn.
        if (mode == QIcon::Disabled)
            painter.setOpacity(0.4);
        QFont font(QStringLiteral("Noto Color Emoji"));
        // Five sixths of the shorter side leaves a margin: 24 by 24 gives 20, and 16 by 32 gives
        // 80 / 6 = 13. A side of 1 would give 0, which is no valid pixel size, hence the lower
        // bound of 1.
        font.setPixelSize(std::max(1, std::min(size.width(), size.height()) * 5 / 6));
        painter.setFont(font);
        painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, glyph_);
        // Painting has to be finished before the pixmap is shared with the cache and the caller.
        painter.end();
        QPixmapCache::insert(key, picture);
        return picture;
    }

    // The picture is drawn to measure, so the size asked for is the size given.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    // The text is all a copy needs, since the drawn pictures sit in the cache and not in the
    // engine.
    QIconEngine* clone() const override { return new TEmojiIconEngine(glyph_); }
    QString key() const override { return QStringLiteral("TEmojiIconEngine"); }

private:
    QString glyph_;
};

// Calls visit(index, text) for every index that has a picture, once each.
template <class Visit>
void ForEachGlyph(Visit visit)
{
    // Null entries are skipped, so a shared index is visited through the group that holds its
    // text: 185 comes once, from kIndustry.
    for (const TGroup& group : kGroups)
        for (const TGlyph& g : group.glyphs)
            if (g.text != nullptr)
                visit(g.index, g.text);
    // There is no null test here, so entries of kUngrouped must each have a text.
    for (const TGlyph& g : kUngrouped)
        visit(g.index, g.text);
}

} // namespace

QIcon EmojiIcon(const QString& glyph)
{
    // QIcon takes ownership of the engine.
    return QIcon(new TEmojiIconEngine(glyph));
}

// Walks all the tables on each call, since a visit cannot stop the walk. An index in no table,
// such as 0, gives a null string.
QString EntryGlyph(int index)
{
    QString found;
    ForEachGlyph([&](int i, const char* text) {
        if (i == index)
            found = QString::fromUtf8(text);
    });
    return found;
}

std::vector<TEntryIconGroup> EntryIconGroups()
{
    std::vector<TEntryIconGroup> groups;
    groups.reserve(std::size(kGroups));
    for (const TGroup& group : kGroups) {
        TEntryIconGroup g{group.textId, group.english, group.representative, {}};
        g.indexes.reserve(group.glyphs.size());
        // Null entries are copied too, so a shared picture is offered in each of its groups: 185
        // appears under both Industry and Transportation.
        for (const TGlyph& glyph : group.glyphs)
            g.indexes.push_back(glyph.index);
        groups.push_back(std::move(g));
    }
    return groups;
}

void FillEntryIcons()
{
    // Position equals index, so the vector needs one place more than the highest index. Places
    // that no table names, 0 among them, keep a null icon.
    QVector<QIcon> icons(kLastGlyphIndex + 1);
    ForEachGlyph([&](int index, const char* text) {
        icons[index] = QIcon(new TEmojiIconEngine(QString::fromUtf8(text)));
    });
    TIconList::Shared().Set(std::move(icons));
}

// Rebuilds the shared list with the icons of the folder's files at its end. Returns an empty
// string when all were read, else the name of the first unreadable file and the reader's reason.
QString LoadUserIcons(const QString& folder)
{
    TIconList& list = TIconList::Shared();
    QVector<QIcon> icons;
    icons.reserve(kUserIconsFrom);
    for (int i = 0; i < list.Count(); ++i)
        icons.push_back(list.Icon(static_cast<uint32_t>(i)));
    // After FillEntryIcons the list holds 693 icons, so 308 null ones are added at 693 to 1000 and
    // the first file lands on 1001.
    while (icons.size() < kUserIconsFrom)
        icons.push_back(QIcon());
    // A folder that is missing or has no such files gives an empty list, which is not reported as
    // an error.
    QStringList names = QDir(folder).entryList({QStringLiteral("*.ico")}, QDir::Files);
    // The order decides the numbers: B.ico comes before a.ico and gets the lower one. A file added
    // later whose name sorts earlier moves those after it up by one.
    std::sort(names.begin(), names.end()); // by code unit, letter case counting
    QString error;
    for (const QString& name : names) {
        QImageReader reader(QDir(folder).filePath(name));
        const QImage image = reader.read();
        if (image.isNull()) {
            error = name + QStringLiteral(": ") + reader.errorString();
            // Reading ends here; going on past the file would give those after it a number one
            // lower than their place in the order.
            break;
        }
        icons.push_back(QIcon(QPixmap::fromImage(image)));
    }
    // The list is set after a failure too, so the icons read before the unreadable file can be
    // used.
    list.Set(std::move(icons));
    return error;
}

} // namespace ui
