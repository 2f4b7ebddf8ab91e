/*
 * Draws every sprite as text: each picture is a list of 20-character rows in which a letter names
 * a colour in that picture's palette and '.' is transparent. Pictures are stacked from parts
 * (ears, eyes, mouth and body for the cat), patched with overlaid and lifted with shiftedUp.
 * framesOf then turns them into PixelFrames with one palette. The constructor builds the accessory
 * and food frames once and keeps them by id. Animal cycles are rebuilt from the constant row lists
 * on each call, and getFrames sends every species to getCatFrames.
 */
#include "SpriteRegistry.h"

using namespace Qt::StringLiterals;

namespace {

using Rows = QStringList;

// Width of a blank row. The stacked pictures below also come to 20 rows each, e.g. 8 ear + 2 eye +
// 3 mouth + 7 body rows for the cat.
constexpr qsizetype kSpriteSide = 20;

// Each palette is a function-local static built on first use. The same letter means different
// colours per palette, e.g. 'P' is pink here, dragonPurple in dragonPalette and wizardPurple in
// accPalette.
const PixelPalette& catPalette()
{
    static const PixelPalette palette{
        {u"#"_s, PixelColor::darkBrown},     {u"O"_s, PixelColor::catOrange}, {u"H"_s, PixelColor::catHighlight},
        {u"D"_s, PixelColor::catDarkOrange}, {u"S"_s, PixelColor::catShadow}, {u"W"_s, PixelColor::catCream},
        {u"P"_s, PixelColor::pink},          {u"B"_s, PixelColor::blush},     {u"E"_s, PixelColor::eyeBlack},
        {u"*"_s, PixelColor::eyeShine},      {u"R"_s, PixelColor::red},       {u"G"_s, PixelColor::gold},
    };
    return palette;
}

// The shiba body letter is 'T'. This palette has no 'O', so an 'O' in a picture drawn with it
// comes out transparent.
const PixelPalette& dogPalette()
{
    static const PixelPalette palette{
        {u"#"_s, PixelColor::darkBrown},  {u"H"_s, PixelColor::shibaHighlight}, {u"D"_s, PixelColor::shibaDarkTan},
        {u"W"_s, PixelColor::shibaWhite}, {u"P"_s, PixelColor::pink},           {u"B"_s, PixelColor::blush},
        {u"E"_s, PixelColor::eyeBlack},   {u"*"_s, PixelColor::eyeShine},       {u"R"_s, PixelColor::red},
        {u"T"_s, PixelColor::shibaTan},
    };
    return palette;
}

const PixelPalette& slimePalette()
{
    static const PixelPalette palette{
        {u"#"_s, PixelColor::slimeDeepCyan}, {u"H"_s, PixelColor::slimeHighlight}, {u"S"_s, PixelColor::slimeShadow},
        {u"W"_s, PixelColor::white},         {u"P"_s, PixelColor::pink},           {u"B"_s, PixelColor::blush},
        {u"E"_s, PixelColor::eyeBlack},      {u"*"_s, PixelColor::eyeShine},       {u"C"_s, PixelColor::slimeCyan},
    };
    return palette;
}

// '#' and 'D' both map to dragonDarkGreen, so outlines and the 'D' feet share one colour.
const PixelPalette& dragonPalette()
{
    static const PixelPalette palette{
        {u"#"_s, PixelColor::dragonDarkGreen},
        {u"H"_s, PixelColor::dragonHighlight},
        {u"D"_s, PixelColor::dragonDarkGreen},
        {u"W"_s, PixelColor::dragonWingHighlight},
        {u"P"_s, PixelColor::dragonPurple},
        {u"B"_s, PixelColor::blush},
        {u"E"_s, PixelColor::eyeBlack},
        {u"*"_s, PixelColor::eyeShine},
        {u"R"_s, PixelColor::red},
        {u"G"_s, PixelColor::dragonGreen},
        {u"Y"_s, PixelColor::dragonYellow},
    };
    return palette;
}

// 'K' gives pink in this palette; 'P' is the wizard hat's purple and 'B' the sunglasses' dark
// glass at alpha 0.9.
const PixelPalette& accPalette()
{
    static const PixelPalette palette{
        {u"#"_s, PixelColor::darkBrown}, {u"W"_s, PixelColor::white},    {u"P"_s, PixelColor::wizardPurple},
        {u"B"_s, PixelColor::darkGlass}, {u"*"_s, PixelColor::eyeShine}, {u"R"_s, PixelColor::beretRed},
        {u"G"_s, PixelColor::gold},      {u"Y"_s, PixelColor::goldDark}, {u"K"_s, PixelColor::pink},
    };
    return palette;
}

// 'B' is slimeCyan here, which colours the fish and the potion bodies.
const PixelPalette& foodPalette()
{
    static const PixelPalette palette{
        {u"#"_s, PixelColor::darkBrown},   {u"O"_s, PixelColor::catOrange}, {u"W"_s, PixelColor::white},
        {u"P"_s, PixelColor::pink},        {u"B"_s, PixelColor::slimeCyan}, {u"R"_s, PixelColor::red},
        {u"G"_s, PixelColor::dragonGreen}, {u"Y"_s, PixelColor::gold},
    };
    return palette;
}

// count rows of kSpriteSide dots, all transparent. They pad part-height pictures to 20 rows, e.g.
// the slime idle picture is 8 empty + 11 drawn + 1 empty.
Rows emptyRows(qsizetype count)
{
    return Rows(count, QString(kSpriteSide, u'.'));
}

// The same picture one row higher; an empty row fills the bottom.
Rows shiftedUp(const Rows& rows)
{
    // Keeps the row count: row 0 is dropped and one empty row appended, so 20 rows stay 20.
    // Applied twice it lifts two rows. An empty input yields a single blank row.
    return rows.mid(1) + emptyRows(1);
}

// `rows` with `replacement` written over it from row `first` on.
Rows overlaid(Rows rows, qsizetype first, const Rows& replacement)
{
    // Whole rows are replaced, not merged, so a '.' in replacement erases what was there. first +
    // replacement.size() must not exceed rows.size(), since operator[] never grows the list.
    for (qsizetype i = 0; i < replacement.size(); ++i)
        rows[first + i] = replacement[i];
    return rows;
}

// A laptop seen from behind its lid, filled with `fill` and marked with `logo`.
Rows laptopRows(QChar fill, QChar logo)
{
    // 3 + 13 + 4 = 20 characters: the lid border sits in columns 2 and 16, with fill in columns 3
    // to 15.
    const QString side = u"..#"_s + QString(13, fill) + u"#..."_s;
    QString marked = side;
    // Column 9 lies inside the fill span 3 to 15, so the logo replaces one fill cell on the middle
    // row.
    marked[9] = logo;
    const QString edge = u".."_s + QString(15, u'#') + u"..."_s;
    // Five rows: border, fill, logo row, fill, border. Callers count on this 5 when padding
    // pictures to 20 rows.
    return {edge, side, marked, side, edge};
}

// One frame per picture, in the same order, all drawn with the one palette; an empty list gives no
// frames.
QList<PixelFrame> framesOf(const QList<Rows>& pictures, const PixelPalette& palette)
{
    QList<PixelFrame> frames;
    frames.reserve(pictures.size());
    for (const Rows& rows : pictures)
        frames.append(PixelFrame(rows, palette));
    return frames;
}

// Pictures are drawn one text row per line, so clang-format must leave them alone.
// clang-format off

// --- accessories and foods ---

const Rows kWizardHat{
    u".........#G#........"_s,
    u"........#PPP#......."_s,
    u".......#PP*PP#......"_s,
    u".......#PPGPP#......"_s,
    u"......#PPPPPPP#....."_s,
    u".....#PPPGPPPPP#...."_s,
    u"....#PPPPPPPGPPP#..."_s,
    u"...#GGGGGGGGGGGGG#.."_s,
    u"....#############..."_s,
    u"...................."_s,
};
const Rows kCrown{
    u"....#G#...#G#...#G#."_s,
    u"...#GGG#.#GGG#.#GGG#"_s,
    u"...#G*GG##G*GG##G*GG"_s,
    u"...#GGGGGGGGGGGGGGG#"_s,
    u"...#YYYYYYYYYYYYYYY#"_s,
    u"....###############."_s,
    u"...................."_s,
};
const Rows kBeret{
    u"..........#........."_s,
    u"........#####......."_s,
    u"......#RRRRRRR#....."_s,
    u"....#RRRRRRRRRRR#..."_s,
    u"...#RRRRRRRRRRRRR#.."_s,
    u"....#############..."_s,
    u"...................."_s,
};
const Rows kSunglasses{
    u"...................."_s,
    u"...................."_s,
    u"..################.."_s,
    u"..#BBBBB*###BBBBB*#."_s,
    u"..#BBBBBB###BBBBBB#."_s,
    u"...#####.....#####.."_s,
    u"...................."_s,
};
const Rows kRibbon{
    u"...#K#.........#K#.."_s,
    u"..#KKK#.......#KKK#."_s,
    u"...#KKK#.#K#.#KKK#.."_s,
    u"....#KKK#KKK#KKK#..."_s,
    u".....#KKKKKKKKK#...."_s,
    u"......#KKKKKKK#....."_s,
    u".......#KKKKK#......"_s,
    u"........#####......."_s,
};
const Rows kChefHat{
    u"......#########....."_s,
    u"....##WWWWWWWWW##..."_s,
    u"...#WWWWWWWWWWWWW#.."_s,
    u"...#WWWWWWWWWWWWW#.."_s,
    u"....#WWWWWWWWWWW#..."_s,
    u".....#WWWWWWWWW#...."_s,
    u".....###########...."_s,
    u"...................."_s,
};
const Rows kFlower{
    u"........#K#........."_s,
    u"......#K#Y#K#......."_s,
    u".....#K#YYY#K#......"_s,
    u"......#K#Y#K#......."_s,
    u"........#K#........."_s,
    u"...................."_s,
};

const Rows kApple{
    u".......#G#.........."_s,
    u"......#GG#.........."_s,
    u".....#RRRR#........."_s,
    u"....#RRWWRRR#......."_s,
    u"...#RRRRRRRRR#......"_s,
    u"...#RRRRRRRRR#......"_s,
    u"....#RRRRRRR#......."_s,
    u".....#######........"_s,
};
const Rows kFish{
    u"...................."_s,
    u"......#####........."_s,
    u"....##BBBBB##...##.."_s,
    u"...#BWBBBBBBB#.#BB#."_s,
    u"..#BBBBBBBBBBB#BBB#."_s,
    u"...#BBBBBBBBB#.#BB#."_s,
    u"....##BBBBB##...##.."_s,
    u"......#####........."_s,
};
const Rows kMeat{
    u"...................."_s,
    u"....######.........."_s,
    u"...#RRRRRR#........."_s,
    u"..#RRRRRRRR#..##...."_s,
    u"..#RRRRRRRRR##WW#..."_s,
    u"..#RRRRRRRRR##WW#..."_s,
    u"...#RRRRRRR#..##...."_s,
    u"....#######........."_s,
};
const Rows kDonut{
    u".....######........."_s,
    u"...##PPPPPP##......."_s,
    u"..#PPPP##PPPP#......"_s,
    u"..#PPP#..#PPP#......"_s,
    u"..#OOOO##OOOO#......"_s,
    u"...##OOOOOO##......."_s,
    u".....######........."_s,
};
const Rows kPotion{
    u"......####.........."_s,
    u"......#WW#.........."_s,
    u"......#WW#.........."_s,
    u".....##BB##........."_s,
    u"....#BBBBBB#........"_s,
    u"...#BBBBBBBB#......."_s,
    u"...#BBBBBBBB#......."_s,
    u"....########........"_s,
};

// --- cat: a front-facing tabby; ears rows 1-8, eyes 9-10, muzzle 11-13, body 14-20 ---

const Rows kCatEars{
    u"...................."_s,
    u"...................."_s,
    u"...................."_s,
    u"...#.........#......"_s,
    u"..#P#.......#P#....."_s,
    u"..#PO#######OP#....."_s,
    u"..#OOHHHHHHHOO#....."_s,
    u".#OOHHHHHHHHHOO#...."_s,
};
// A copy of kCatEars whose first three rows, blank there, are replaced with gold sparkles beside
// the ears.
const Rows kCatSparkleEars = overlaid(kCatEars, 0, {
    u".G..............G..."_s,
    u"GGG............GGG.."_s,
    u".G..............G..."_s,
});

// Each eye set is two rows and slots in between the 8 ear rows and the 3 mouth rows.
const Rows kCatEyesOpen{
    u".#OHHE*HHHE*HHO#...."_s,
    u".#OHHEEHHHEEHHO#...."_s,
};
const Rows kCatEyesClosed{
    u".#OHHHHHHHHHHHO#...."_s,
    u".#OHH##HHH##HHO#...."_s,
};
const Rows kCatEyesHappy{
    u".#OHH#HHHHH#HHO#...."_s,
    u".#OH#H#HHH#H#HO#...."_s,
};
const Rows kCatEyesWide{
    u".#OHEE*HHHEE*HO#...."_s,
    u".#OHEEEHHHEEEHO#...."_s,
};
const Rows kCatEyesCross{
    u".#OH##HHHHH##HO#...."_s,
    u".#OHHEEHHHEEHHO#...."_s,
};

const Rows kCatMouthSmile{
    u".#OBBHHHPHHHBBO#...."_s,
    u"..#OOHHWWWHHOO#....."_s,
    u"...##OOOOOOO##......"_s,
};
const Rows kCatMouthOpen{
    u".#OBBHHHPHHHBBO#...."_s,
    u"..#OOHH#R#HHOO#....."_s,
    u"...##OOO#OOO##......"_s,
};
const Rows kCatMouthChew{
    u".#OBBBHHPHHBBBO#...."_s,
    u"..#OOHHW#WHHOO#....."_s,
    u"...##OOOOOOO##......"_s,
};
const Rows kCatMouthFrown{
    u".#OBBHHHPHHHBBO#...."_s,
    u"..#OOHHH#HHHOO#....."_s,
    u"...##OO#O#OO##......"_s,
};

const Rows kCatChest{
    u"...#OOWWWWWOO#...##."_s,
    u"..#OOWWWWWWWOO#.#OO#"_s,
    u"..#OOWWWWWWWOO##OO#."_s,
};
// kCatChest's three rows carry the raised tail, so only bodies with that tail reuse it.
// kCatSitTailDown and kCatWalkRight draw their own chest rows with the tail placed differently.
const Rows kCatSitTailUp = kCatChest + Rows{
    u"..#OOOWWWWWOOOOOO#.."_s,
    u"..#OO#OOOOO#OOOO#..."_s,
    u"...##.#####.####...."_s,
    u"...................."_s,
};
const Rows kCatSitTailDown{
    u"...#OOWWWWWOO#......"_s,
    u"..#OOWWWWWWWOO#....."_s,
    u"..#OOWWWWWWWOO#....."_s,
    u"..#OOOWWWWWOOO#.###."_s,
    u"..#OO#OOOOO#OO##OOO#"_s,
    u"...##.#####.######.."_s,
    u"...................."_s,
};
const Rows kCatWalkLeft = kCatChest + Rows{
    u"..#OOOWWWWWOOOOOO#.."_s,
    u"..#OOOOOOOOOOOOO#..."_s,
    u"...#OO#...#WW#......"_s,
    u"...#WW#....##......."_s,
};
const Rows kCatWalkRight{
    u"...#OOWWWWWOO#......"_s,
    u"..#OOWWWWWWWOO#..##."_s,
    u"..#OOWWWWWWWOO#.#OO#"_s,
    u"..#OOOWWWWWOOO##OO#."_s,
    u"..#OOOOOOOOOOOOO#..."_s,
    u"...#WW#...#OO#......"_s,
    u"....##....#WW#......"_s,
};
const Rows kCatFallBody{
    u"...#OOWWWWWOO#......"_s,
    u".##OOWWWWWWWOO##...."_s,
    u"#WW#OWWWWWWWO#WW#..."_s,
    u".##OOOWWWWWOOO##...."_s,
    u"..#OOOOOOOOOOO#.##.."_s,
    u"..#WW#.....#WW##OO#."_s,
    u"...##.......##..###."_s,
};
const Rows kCatDanglingBody{
    u"...#OOWWWWWOO#......"_s,
    u"...#OWWWWWWWO#......"_s,
    u"...#OWWWWWWWO##....."_s,
    u"...#OOWWWWWOO#O#...."_s,
    u"...#OO#OOO#OO##O#..."_s,
    u"...#WW#...#WW#.#O#.."_s,
    u"....##.....##...##.."_s,
};
const Rows kCatBowlBody = kCatChest + Rows{
    u".##############OO#.."_s,
    u".#GGGGGGGGGGGG#O#..."_s,
    u"..#RRRRRRRRRR####..."_s,
    u"...##########......."_s,
};
const Rows kCatCheerBody{
    u"##.#OOWWWWWOO#.##..."_s,
    u"#W##OWWWWWWWO##W#..."_s,
    u".#OOOWWWWWWWOOO#.##."_s,
    u"..#OOOWWWWWOOO##OO#."_s,
    u"..#OOOOOOOOOOOOO#..."_s,
    u"...#WW#...#WW#......"_s,
    u"....##.....##......."_s,
};

// A complete 20-row picture rather than catFace parts, so the climb frame shares none of the ear,
// eye or mouth rows.
const Rows kCatClimb{
    u"...................."_s,
    u"...................."_s,
    u"...................."_s,
    u"...#.........#......"_s,
    u"..#O#.......#O#....."_s,
    u"..#OO#######OO#....."_s,
    u"..#OODOODOODOO#....."_s,
    u".#OOODOODOODOOO#...."_s,
    u".#OOOOOOOOOOOOO#...."_s,
    u".#ODDOOOOOOODDO#...."_s,
    u".#OOOOOOOOOOOOO#...."_s,
    u"..#OOOOOOOOOOO#....."_s,
    u"#W##OOOOOOOOO##W#..."_s,
    u"#WW#ODDDDDDDO#WW#..."_s,
    u".##OOOOOOOOOOO##...."_s,
    u"..#OODDDDDDDOO#....."_s,
    u"..#OOOOOOOOOOO#.##.."_s,
    u"..#OO#OOOOO#OO##OO#."_s,
    u"..#WW#.....#WW#.##.."_s,
    u"...##.......##......"_s,
};

// Also a complete 20-row picture; getCatFrames pairs it with its shiftedUp copy.
const Rows kCatSleep{
    u"...................."_s,
    u"...................."_s,
    u"...................."_s,
    u"...................."_s,
    u".....#...#.........."_s,
    u"....#P#.#O#...#....."_s,
    u"...#PO#OO#####O#...."_s,
    u"..#POOOHHHHHHHHO#..."_s,
    u"..#OOHHHHHHHHHHHO#.."_s,
    u"..#OOHH##HHHH##HHO#."_s,
    u"..#OOBB##PPWW##BBO#."_s,
    u".#OOO##WWWWWW##OO#.."_s,
    u"#OOOOOOWWWWWWOOO##O#"_s,
    u"#OOOOOOOWWWWOOO#OOO#"_s,
    u".#WW#OOOOOOOO##OOOO#"_s,
    u"..##.########..####."_s,
    u"...................."_s,
    u"...................."_s,
    u"...................."_s,
    u"...................."_s,
};

// --- dog: a shiba; head rows 1-13 ---

const Rows kDogHead{
    u"...................."_s,
    u"...................."_s,
    u"...................."_s,
    u"..##.........##....."_s,
    u"..#T#.......#T#....."_s,
    u"..#PT#.....#TP#....."_s,
    u"..#PTT#####TTP#....."_s,
    u".#TTTTHHHHHTTTT#...."_s,
    u".#TTHHTTTTTHHTT#...."_s,
    u".#TWE*WTTTWE*WT#...."_s,
    u".#TWEEWWWWWEEWT#...."_s,
    u".#TBWWWWEWWWWBT#...."_s,
    u"..#TWWW#W#WWWT#....."_s,
};
// Replaces rows 9 and 10, the two eye rows of kDogHead, with closed eyes; all other rows stay as
// in kDogHead.
const Rows kDogHeadBlink = overlaid(kDogHead, 9, {
    u".#TWWWTTTTTWWWT#...."_s,
    u".#TW##WWWWW##WT#...."_s,
});
const Rows kDogChest{
    u"...##WWWWWWW##..##.."_s,
    u"..#TRRRRRRRRRT##TT#."_s,
    u"..#TTWWWWWWWTT#TWT#."_s,
    u"..#TTWWWWWWWTTT#TT#."_s,
};
const Rows kDogSitLegs{
    u"..#TTTWWWWWTTTTT##.."_s,
    u"..#WW#TTTTT#WW#....."_s,
    u"...##.#####.##......"_s,
};
const Rows kDogWalkLeft{
    u"..#TTTTTTTTTTTT##..."_s,
    u"..#WW#.....#TT#....."_s,
    u"...##......#WW#....."_s,
};
const Rows kDogWalkRight{
    u"..#TTTTTTTTTTTT##..."_s,
    u"..#TT#.....#WW#....."_s,
    u"..#WW#......##......"_s,
};
// 9 empty + 9 drawn + 2 empty = 20 rows, placing the lying dog near the bottom.
const Rows kDogSleep = emptyRows(9) + Rows{
    u"...##.....##........"_s,
    u"..#PT#...#TP#......."_s,
    u"..#TTT###TTT#...###."_s,
    u".#TTHTTTTTHTT#.#TTT#"_s,
    u".#TW##WWW##WT##TT#.."_s,
    u".#TBWWWEWWWBTTTTT#.."_s,
    u"#TTTWWW#WWWTTTTTTT#."_s,
    u"#WWTTTTTTTTTTTTWW#.."_s,
    u".###############...."_s,
} + emptyRows(2);

// --- slime ---

const Rows kSlimeIdle = emptyRows(8) + Rows{
    u".......######......."_s,
    u".....##CCCCCC##....."_s,
    u"....#CCHHCCCCCC#...."_s,
    u"...#CCHHCCCCCCCC#..."_s,
    u"...#CHCCCCCCCCCC#..."_s,
    u"..#CCCE*CCCCE*CCC#.."_s,
    u"..#CCCEECCCCEECCC#.."_s,
    u"..#CCBBCCPPCCBBCC#.."_s,
    u"..#SCCCCCCCCCCCCS#.."_s,
    u"...#SSCCCCCCCCSS#..."_s,
    u"....############...."_s,
} + emptyRows(1);
// 9 empty + 10 drawn + 1 empty = 20. Its top edge sits one row lower than kSlimeIdle's, so
// alternating the two flattens the slime.
const Rows kSlimeSquish = emptyRows(9) + Rows{
    u".......######......."_s,
    u".....##CCCCCC##....."_s,
    u"...##CCHHCCCCCC##..."_s,
    u"..#CCHHCCCCCCCCCC#.."_s,
    u"..#CCCE*CCCCE*CCC#.."_s,
    u"..#CCCEECCCCEECCC#.."_s,
    u".#CCCBBCCPPCCBBCCC#."_s,
    u".#SCCCCCCCCCCCCCCS#."_s,
    u"..#SSSCCCCCCCCSSS#.."_s,
    u"...##############..."_s,
} + emptyRows(1);
// 12 empty + 7 drawn + 1 empty = 20; the lowest and flattest of the slime pictures.
const Rows kSlimeRest = emptyRows(12) + Rows{
    u".......######......."_s,
    u"....###CCCCCC###...."_s,
    u"..##CCHHCCCCCCCC##.."_s,
    u".#CCCC##CCCC##CCCC#."_s,
    u".#CCCBBCCCCCCBBCCC#."_s,
    u".#SSCCCCCCCCCCCCSS#."_s,
    u"..################.."_s,
} + emptyRows(1);
// 3 empty + 13 drawn + 4 empty = 20; the white sparkles share the top drawn rows with the body.
const Rows kSlimeCheer = emptyRows(3) + Rows{
    u"..W............W...."_s,
    u".WWW...######.WWW..."_s,
    u"..W..##CCCCCC##W...."_s,
    u"....#CCHHCCCCCC#...."_s,
    u"...#CCHHCCCCCCCC#..."_s,
    u"...#CHCCCCCCCCCC#..."_s,
    u"...#CC#CCCCC#CCC#..."_s,
    u"...#C#C#CCC#C#CC#..."_s,
    u"...#CBBCC##CCBBC#..."_s,
    u"...#CCCCCPPCCCCC#..."_s,
    u"...#SCCCCCCCCCCS#..."_s,
    u"....#SSCCCCCCSS#...."_s,
    u".....##########....."_s,
} + emptyRows(4);
// 8 empty + 6 head rows + 5 laptop rows + 1 empty = 20. The laptop takes the place of the idle
// picture's lower body.
const Rows kSlimeWork = emptyRows(8) + Rows{
    u".......######......."_s,
    u".....##CCCCCC##....."_s,
    u"....#CCHHCCCCCC#...."_s,
    u"...#CCHHCCCCCCCC#..."_s,
    u"...#CCCE*CCE*CCC#..."_s,
    u"...#CCCEECCEECCC#..."_s,
} + laptopRows(u'W', u'P') + emptyRows(1);

// --- dragon: horns, wings at the sides, a yellow belly ---

const Rows kDragonIdle{
    u"...................."_s,
    u"...................."_s,
    u"..#Y#.......#Y#....."_s,
    u"..#YY#######YY#....."_s,
    u"..#GGHHHHHHHGG#....."_s,
    u".#GGHHHHHHHHHGG#...."_s,
    u".#GHHE*HHHE*HHG#...."_s,
    u".#GHHEEHHHEEHHG#...."_s,
    u".#GBBGGGRGGGBBG#...."_s,
    u"..#GGGGGGGGGGG#....."_s,
    u"#P##GYYYYYYYG##P#..."_s,
    u"#PW#GYYYYYYYG#WP#..."_s,
    u"#PWW#YYYYYYY#WWP#..."_s,
    u".#PP#YYYYYYY#PP#.##."_s,
    u"..##GYYYYYYYG##.#GG#"_s,
    u"...#GGYYYYYGGG##GG#."_s,
    u"...#GGGGGGGGGGGGG#.."_s,
    u"...#GG#GGGGG#GG#...."_s,
    u"...#DD#.....#DD#...."_s,
    u"....##.......##....."_s,
};
// Rows 9 to 13 are replaced to raise the wings; head, lower belly and feet stay as in kDragonIdle.
const Rows kDragonWingsUp = overlaid(kDragonIdle, 9, {
    u"#P#GGGGGGGGGGG#P#..."_s,
    u"#PW##YYYYYYY##WP#..."_s,
    u"#PW#GYYYYYYYG#WP#..."_s,
    u".#P#GYYYYYYYG#P#...."_s,
    u"..##GYYYYYYYG##.##.."_s,
});

// clang-format on

Rows catLaptopBody(const QString& paws)
{
    // 2 chest and paw rows plus 5 laptop rows give the 7 body rows, so the stacked face still
    // totals 20 rows.
    return Rows{u"...#OOWWWWWOO#......"_s, paws} + laptopRows(u'S', u'G');
}

Rows catFace(const Rows& eyes, const Rows& mouth, const Rows& body, const Rows& ears = kCatEars)
{
    // Stacks the parts top to bottom; only the first cheer frame passes other ears
    // (kCatSparkleEars).
    return ears + eyes + mouth + body;
}

} // namespace

// Accessories and foods are built once here; each later lookup hands back a copy of the stored
// frame.
SpriteRegistry::SpriteRegistry()
{
    const PixelPalette& acc = accPalette();
    // Lookups match these id strings exactly; each id is inserted once, so no entry overwrites
    // another.
    m_accessories.insert(u"wizard_hat"_s, PixelFrame(kWizardHat, acc));
    m_accessories.insert(u"crown"_s, PixelFrame(kCrown, acc));
    m_accessories.insert(u"beret"_s, PixelFrame(kBeret, acc));
    m_accessories.insert(u"sunglasses"_s, PixelFrame(kSunglasses, acc));
    m_accessories.insert(u"ribbon"_s, PixelFrame(kRibbon, acc));
    m_accessories.insert(u"chef_hat"_s, PixelFrame(kChefHat, acc));
    m_accessories.insert(u"flower"_s, PixelFrame(kFlower, acc));

    const PixelPalette& food = foodPalette();
    m_foods.insert(u"apple"_s, PixelFrame(kApple, food));
    m_foods.insert(u"fish"_s, PixelFrame(kFish, food));
    m_foods.insert(u"meat"_s, PixelFrame(kMeat, food));
    m_foods.insert(u"donut"_s, PixelFrame(kDonut, food));
    m_foods.insert(u"potion"_s, PixelFrame(kPotion, food));
}

// constFind leaves the hash undetached; a found frame is copied into the optional.
std::optional<PixelFrame> SpriteRegistry::getAccessoryFrame(const QString& id) const
{
    const auto it = m_accessories.constFind(id);
    return it == m_accessories.cend() ? std::nullopt : std::optional<PixelFrame>(*it);
}

std::optional<PixelFrame> SpriteRegistry::getFoodFrame(const QString& id) const
{
    const auto it = m_foods.constFind(id);
    return it == m_foods.cend() ? std::nullopt : std::optional<PixelFrame>(*it);
}

// species is unnamed, so it cannot steer which frames are built.
QList<PixelFrame> SpriteRegistry::getFrames(PetSpecies, EvolutionStage stage, PetAction action) const
{
    // Every species, puppet or not, shares the cat's frames.
    return getCatFrames(stage, action);
}

QList<PixelFrame> SpriteRegistry::getCatFrames(EvolutionStage, PetAction action) const
{
    // Filled by a case below; an action with no case leaves it empty, and the call then returns no
    // frames.
    QList<Rows> pictures;
    switch (action) {
    case PetAction::idle:
        // Three-frame idle: tail up, tail down, then a blink with the tail up, so tail motion and
        // blinking share one cycle.
        pictures = {catFace(kCatEyesOpen, kCatMouthSmile, kCatSitTailUp),
                    catFace(kCatEyesOpen, kCatMouthSmile, kCatSitTailDown),
                    catFace(kCatEyesClosed, kCatMouthSmile, kCatSitTailUp)};
        break;
    case PetAction::walk:
    // run reuses the walk frames. The order left, raised right, right, raised left alternates the
    // legs while the body bobs one row on every other frame.
    case PetAction::run: {
        const Rows left = catFace(kCatEyesOpen, kCatMouthSmile, kCatWalkLeft);
        const Rows right = catFace(kCatEyesOpen, kCatMouthSmile, kCatWalkRight);
        pictures = {left, shiftedUp(right), right, shiftedUp(left)};
        break;
    }
    case PetAction::climb:
        pictures = {kCatClimb};
        break;
    case PetAction::sit:
        pictures = {catFace(kCatEyesClosed, kCatMouthSmile, kCatSitTailDown)};
        break;
    case PetAction::sleep:
        // Two frames one row apart, so the sleeping cat rises and falls.
        pictures = {kCatSleep, shiftedUp(kCatSleep)};
        break;
    case PetAction::fall:
        pictures = {catFace(kCatEyesWide, kCatMouthOpen, kCatFallBody)};
        break;
    case PetAction::dragged:
        pictures = {catFace(kCatEyesWide, kCatMouthFrown, kCatDanglingBody)};
        break;
    case PetAction::eat:
        pictures = {catFace(kCatEyesOpen, kCatMouthOpen, kCatBowlBody),
                    catFace(kCatEyesClosed, kCatMouthChew, kCatBowlBody)};
        break;
    case PetAction::cheer:
        // Only the first frame has sparkle ears and an open mouth; the second is the smiling face
        // lifted one row.
        pictures = {catFace(kCatEyesHappy, kCatMouthOpen, kCatCheerBody, kCatSparkleEars),
                    shiftedUp(catFace(kCatEyesHappy, kCatMouthSmile, kCatCheerBody))};
        break;
    case PetAction::work:
        // The paw rows differ only in which paw is white: the left one in the first frame, the
        // right one in the second.
        pictures = {catFace(kCatEyesOpen, kCatMouthSmile, catLaptopBody(u".#WW#WWWWWWW#OO#...."_s)),
                    catFace(kCatEyesOpen, kCatMouthSmile, catLaptopBody(u".#OO#WWWWWWW#WW#...."_s))};
        break;
    case PetAction::pouting:
        pictures = {catFace(kCatEyesCross, kCatMouthFrown, kCatSitTailDown)};
        break;
    }
    // Every cat picture is drawn with catPalette, whichever species asked.
    return framesOf(pictures, catPalette());
}

QList<PixelFrame> SpriteRegistry::getDogFrames(EvolutionStage stage, PetAction action) const
{
    QList<Rows> pictures;
    switch (action) {
    case PetAction::idle:
    case PetAction::sit:
        // idle and sit share the blink pair; 13 head + 4 chest + 3 leg rows = 20.
        pictures = {kDogHead + kDogChest + kDogSitLegs, kDogHeadBlink + kDogChest + kDogSitLegs};
        break;
    case PetAction::walk:
    case PetAction::run:
        // Only the first 3 chest rows are kept, so 13 + 3 + 3 walk rows + 1 empty stays 20.
        pictures = {kDogHead + kDogChest.mid(0, 3) + kDogWalkLeft + emptyRows(1),
                    kDogHead + kDogChest.mid(0, 3) + kDogWalkRight + emptyRows(1)};
        break;
    case PetAction::sleep:
        pictures = {kDogSleep};
        break;
    case PetAction::work:
        // 13 + 2 + 5 = 20: the laptop covers the lower chest and legs, and its logo is 'R', red in
        // dogPalette.
        pictures = {kDogHead + kDogChest.mid(0, 2) + laptopRows(u'W', u'R')};
        break;
    default:
        // Other actions fall back to the cat's frames, drawn with catPalette rather than
        // dogPalette.
        return getCatFrames(stage, action);
    }
    return framesOf(pictures, dogPalette());
}

QList<PixelFrame> SpriteRegistry::getSlimeFrames(EvolutionStage, PetAction action) const
{
    QList<Rows> pictures;
    switch (action) {
    case PetAction::idle:
        pictures = {kSlimeIdle, kSlimeSquish};
        break;
    case PetAction::walk:
    case PetAction::run:
        // The idle picture's top edge moves from row 8 to row 6 and squish's from row 9 to row 8,
        // so the moving slime sits higher than when idle.
        pictures = {shiftedUp(shiftedUp(kSlimeIdle)), shiftedUp(kSlimeSquish)};
        break;
    case PetAction::cheer:
        pictures = {kSlimeCheer};
        break;
    case PetAction::work:
        pictures = {kSlimeWork};
        break;
    default:
        // Unlike the dog and dragon builders, unhandled actions stay with the slime and show the
        // resting picture.
        pictures = {kSlimeRest};
        break;
    }
    return framesOf(pictures, slimePalette());
}

QList<PixelFrame> SpriteRegistry::getDragonFrames(EvolutionStage stage, PetAction action) const
{
    QList<Rows> pictures;
    switch (action) {
    case PetAction::idle:
        pictures = {kDragonIdle, kDragonWingsUp};
        break;
    case PetAction::walk:
    case PetAction::run:
        // Only the two foot rows, 18 and 19, change, alternating the raised foot; the second frame
        // also has the wings up.
        pictures = {overlaid(kDragonIdle, 18, {u"...#DD#.....#GG#...."_s, u"....##......#DD#...."_s}),
                    overlaid(kDragonWingsUp, 18, {u"...#GG#.....#DD#...."_s, u"...#DD#......##....."_s})};
        break;
    case PetAction::work:
        // The first 14 rows of kDragonIdle + 5 laptop rows + 1 empty row = 20.
        pictures = {kDragonIdle.mid(0, 14) + laptopRows(u'W', u'R') + emptyRows(1)};
        break;
    default:
        // Other actions fall back to the cat's frames, drawn with catPalette.
        return getCatFrames(stage, action);
    }
    return framesOf(pictures, dragonPalette());
}
