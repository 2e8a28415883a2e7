// Files in the forms other word processors write: WordPad (Windows-1251 bytes, bullets as
// \pntext), LibreOffice Writer (a long header, Unicode text with fallbacks, a picture pair) and
// Word (theme data, latent styles, list tables, a hyperlink field and a picture pair).
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QTextImageFormat>

#include "app/rtf/RtfReader.h"
#include "tests/rtf/RtfTestSupport.h"
#include "tests/support/TestSupport.h"

using rtftest::BlockAt;
using rtftest::CharAt;
using rtftest::Find;
using rtftest::Load;
using rtftest::Text;

namespace {

// As WordPad of Windows 10 saves a Russian text with a list and a pasted metafile.
const char* const kWordPad =
    R"rtf({\rtf1\ansi\ansicpg1251\deff0\nouicompat\deflang1049{\fonttbl{\f0\fnil\fcharset204 Calibri;}{\f1\fnil\fcharset0 Calibri;}{\f2\fnil\fcharset2 Symbol;}}
{\colortbl ;\red255\green0\blue0;\red0\green77\blue187;}
{\*\generator Riched20 10.0.19041}\viewkind4\uc1 
\pard\sa200\sl276\slmult1\qc\b\f0\fs28\lang1049\'c8\'e3\'f0\'e0 \'ab\'d2\'e5\'f2\'f0\'e8\'f1\'bb\b0\fs22\par

\pard\sa200\sl276\slmult1\cf1\'cf\'ee\'f1\'f2\'f0\'ee\'e9\'f2\'e5\cf0  \i\'e1\'e0\'f8\'ed\'fe\i0 , \ul\'ed\'e5 \'e4\'ee\'ef\'f3\'f1\'ea\'e0\'ff\ulnone  \strike\'ef\'f0\'ee\'e1\'e5\'eb\'ee\'e2\strike0 .\par

{\pntext\f2\'B7\tab}{\*\pn\pnlvlblt\pnf2\pnindent0{\pntxtb\'B7}}\fi-360\li720\sa200\sl276\slmult1\f1\lang1033 Level one\par
{\pntext\f2\'B7\tab}\f0\lang1049\'d3\'f0\'ee\'e2\'e5\'ed\'fc \'e4\'e2\'e0\par

\pard\sa200\sl276\slmult1\qr\cf2\f1\lang9 Right\cf0\f0\lang1049\par
{\pict{\*\picprop}\wmetafile8\picw265\pich265\picwgoal150\pichgoal150 
0100090000036c00000000004300000000000400000003010800050000000b0200000000050000
}\par
}
)rtf";

// As LibreOffice Writer 7.4 saves an HTML page with a heading, emphasis, a link and a picture;
// only the start of the picture's metafile copy is kept.
const char* const kLibreOffice = R"rtf({\rtf1\ansi\deff3\adeflang1025
{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f1\froman\fprq2\fcharset2 Symbol;}{\f2\fswiss\fprq2\fcharset0 Arial;}{\f3\froman\fprq2\fcharset0 DejaVu Serif;}{\f4\fswiss\fprq2\fcharset0 DejaVu Sans;}{\f5\fnil\fprq2\fcharset0 DejaVu Sans;}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red0\green255\blue255;\red0\green255\blue0;\red255\green0\blue255;\red255\green0\blue0;\red255\green255\blue0;\red255\green255\blue255;\red0\green0\blue128;\red0\green128\blue128;\red0\green128\blue0;\red128\green0\blue128;\red128\green0\blue0;\red128\green128\blue0;\red128\green128\blue128;\red192\green192\blue192;}
{\stylesheet{\s0\snext0\rtlch\af5\afs24\alang1081 \ltrch\lang1033\langfe2052\hich\af3\loch\nowidctlpar\hyphpar0\ltrpar\cf0\f3\fs24\lang1033\dbch\af5\langfe2052 Normal;}
{\s1\sbasedon16\snext17\rtlch\af5\afs48\ab \ltrch\hich\af3\loch\ilvl0\outlinelevel0\sb240\sa120\keepn\f3\fs48\b\dbch\af5 Heading 1;}
{\*\cs15\snext15\loch\cf9\ul\ulc0 Internet Link;}
{\s16\sbasedon0\snext17\rtlch\af5\afs28 \ltrch\hich\af4\loch\sb240\sa120\keepn\f4\fs28\dbch\af5 Heading;}
{\s17\sbasedon0\snext17\loch\sl276\slmult1\sb0\sa140 Text Body;}
{\s18\sbasedon17\snext18\loch\sl276\slmult1\sb0\sa140 List;}
{\s19\sbasedon0\snext19\rtlch\afs24\ai \ltrch\loch\sb120\sa120\noline\fs24\i Caption;}
{\s20\sbasedon0\snext20\loch\noline Index;}
}{\*\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}{\info{\upr{\title \'3f\'3f\'3f\'3f\'3f\'3f\'3f\'3f\'3f}{\*\ud{\title \u1047\'3f\u1072\'3f\u1075\'3f\u1086\'3f\u1083\'3f\u1086\'3f\u1074\'3f\u1086\'3f\u1082\'3f}}}{\creatim\yr0\mo0\dy0\hr0\min0}{\revtim\yr0\mo0\dy0\hr0\min0}{\printim\yr0\mo0\dy0\hr0\min0}}{\*\userprops{\propname }\proptype30{\staticval }}\deftab709
\hyphauto1\viewscale100
{\*\pgdsctbl
{\pgdsc0\pgdscuse451\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn1134\margtsxn1134\margbsxn1134\pgdscnxt0 Default Page Style;}
{\pgdsc1\pgdscuse451\pgndec\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn567\margtsxn567\margbsxn567\pgdscnxt1 HTML;}}
\formshade{\*\pgdscno1}\paperh16838\paperw11906\margl1134\margr567\margt567\margb567\sectd\sbknone\pgndec\sftnnar\saftnnrlc\sectunlocked1\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn567\margtsxn567\margbsxn567\ftnbj\ftnstart1\ftnrstcont\ftnnar\aenddoc\aftnrstcont\aftnstart1\aftnnrlc
{\*\ftnsep\chftnsep}\pgndec\pard\plain \s1\rtlch\af5\afs48\ab \ltrch\hich\af3\loch\ilvl0\outlinelevel0\sb240\sa120\keepn\f3\fs48\b\dbch\af5\qc\sb240\sa120\ltrpar{\loch
\u1048\'3f\u1075\'3f\u1088\'3f\u1072\'3f \u171\'ab\u1058\'3f\u1077\'3f\u1090\'3f\u1088\'3f\u1080\'3f\u1089\'3f\u187\'bb}
\par \pard\plain \s17\loch\sl276\slmult1\sb0\sa140\sl276\slmult1\ql\sb0\sa140\ltrpar{\loch\b\loch
\u1046\'3f\u1072\'3f\u1085\'3f\u1088\'3f:}{\loch
 }{\loch\i\loch
\u1075\'3f\u1086\'3f\u1083\'3f\u1086\'3f\u1074\'3f\u1086\'3f\u1083\'3f\u1086\'3f\u1084\'3f\u1082\'3f\u1072\'3f}{\loch
, }{\loch\ul\ulc0\loch
\u1087\'3f\u1086\'3f\u1076\'3f\u1095\'3f\u1105\'3f\u1088\'3f\u1082\'3f\u1085\'3f\u1091\'3f\u1090\'3f\u1086\'3f}{\loch
, }{\loch\strike\loch
\u1079\'3f\u1072\'3f\u1095\'3f\u1105\'3f\u1088\'3f\u1082\'3f\u1085\'3f\u1091\'3f\u1090\'3f\u1086\'3f}{\loch
, }{\loch\cf6\loch
\u1082\'3f\u1088\'3f\u1072\'3f\u1089\'3f\u1085\'3f\u1099\'3f\u1081\'3f}{\loch
.}
\par \pard\plain \s17\loch\sl276\slmult1\sb0\sa140\qr\ltrpar{\loch
\u1057\'3f\u1087\'3f\u1088\'3f\u1072\'3f\u1074\'3f\u1072\'3f \u8212\'97 \u917\'3f\u955\'3f\u955\'3f\u951\'3f\u957\'3f\u953\'3f\u954\'3f\u940\'3f}
\par \pard\plain \s17\loch\sl276\slmult1\sb0\sa140\sl276\slmult1\ql\sb0\sa140\ltrpar{\loch
\u1057\'3f\u1089\'3f\u1099\'3f\u1083\'3f\u1082\'3f\u1072\'3f: }{{\field{\*\fldinst HYPERLINK "http://example.org/" }{\fldrslt {\loch\loch\cf9\ul\ulc0\loch
\u1089\'3f\u1072\'3f\u1081\'3f\u1090\'3f}}}}
\par \pard\plain \s17\loch\sl276\slmult1\sb0\sa140\sl276\slmult1\ql\sb0\sa140\ltrpar{
{\*\shppict{\pict{\*\picprop{\sp{\sn wzDescription}{\sv }}{\sp{\sn wzName}{\sv }}}\picscalex1000\picscaley1000\piccropl0\piccropr0\piccropt0\piccropb0\picw8\pich4\picwgoal120\pichgoal60\pngblip
89504e470d0a1a0a0000000d49484452000000080000000408020000003cafe9a70000001249444154789c63f8cfc080156117254b02005a5e1fe11e42842800
00000049454e44ae426082}}{\nonshppict{\pict{\*\picprop{\sp{\sn wzDescription}{\sv }}{\sp{\sn wzName}{\sv }}}\picscalex1000\picscaley1000\piccropl0\piccropr0\piccropt0\piccropb0\picw8\pich4\picwgoal120\pichgoal60\wmetafile8
010009000003f201000010003e01000000003e01000026060f007202574d46430100000000000100431200000000010000005002000000000000500200000100
00006c0000000000000000000000ffffffffffffffff0000000000000000ffffffffffffffff20454d4600000100500200000c00000001000000000000000000}}
}
\par })rtf";

// As Word 2016 saves a heading, a hyperlink, a bulleted item and a pasted PNG picture; the long
// theme, colour scheme and data store blobs are cut short.
const char* const kWord =
    R"rtf({\rtf1\adeflang1025\ansi\ansicpg1251\uc1\adeff31507\deff0\stshfdbch31505\stshfloch31506\stshfhich31506\stshfbi31507\deflang1049\deflangfe1049\themelang1049\themelangfe0\themelangcs0{\fonttbl{\f0\fbidi \froman\fcharset204\fprq2{\*\panose 02020603050405020304}Times New Roman;}{\f3\fbidi \froman\fcharset2\fprq2{\*\panose 05050102010706020507}Symbol;}
{\f34\fbidi \froman\fcharset204\fprq2{\*\panose 02040503050406030204}Cambria Math;}{\f37\fbidi \fswiss\fcharset204\fprq2{\*\panose 020f0502020204030204}Calibri;}
{\flomajor\f31500\fbidi \froman\fcharset204\fprq2{\*\panose 02020603050405020304}Times New Roman;}{\fhimajor\f31502\fbidi \fswiss\fcharset204\fprq2{\*\panose 020f0302020204030204}Calibri Light;}
{\fhiminor\f31506\fbidi \fswiss\fcharset204\fprq2{\*\panose 020f0502020204030204}Calibri;}{\fbiminor\f31507\fbidi \froman\fcharset204\fprq2{\*\panose 02020603050405020304}Times New Roman;}
{\f40\fbidi \froman\fcharset0\fprq2 Times New Roman;}{\f38\fbidi \froman\fcharset238\fprq2 Times New Roman CE;}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red0\green255\blue255;\red0\green255\blue0;\red255\green0\blue255;\red255\green0\blue0;\red255\green255\blue0;\red255\green255\blue255;\red0\green0\blue128;\red0\green128\blue128;\red0\green128\blue0;\red128\green0\blue128;\red128\green0\blue0;\red128\green128\blue0;\red128\green128\blue128;\red192\green192\blue192;\red5\green99\blue193;\ctextone\ctint255\cshade255\red0\green0\blue0;}
{\*\defchp \f31506\fs22\lang1049\langfe1033\langfenp1033 }{\*\defpap \ql \li0\ri0\sa160\sl259\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 }\noqfpromote 
{\stylesheet{\ql \li0\ri0\sa160\sl259\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 \rtlch\fcs1 \af31507\afs22\alang1025 \ltrch\fcs0 \f31506\fs22\lang1049\langfe1033\cgrid\langnp1049\langfenp1033 \snext0 \sqformat \spriority0 Normal;}{\*\cs10 \additive \ssemihidden \sunhideused \spriority1 Default Paragraph Font;}{\*
\ts11\tsrowd\trftsWidthB3\trpaddl108\trpaddr108\trpaddfl3\trpaddft3\trpaddfb3\trpaddfr3\tblind0\tblindtype3\tsvertalt\tsbrdrt\tsbrdrl\tsbrdrb\tsbrdrr\tsbrdrdgl\tsbrdrdgr\tsbrdrh\tsbrdrv 
\ql \li0\ri0\sa160\sl259\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 \rtlch\fcs1 \af31507\afs22\alang1025 \ltrch\fcs0 \f31506\fs22\lang1049\langfe1033\cgrid\langnp1049\langfenp1033 \snext11 \ssemihidden \sunhideused Normal Table;}{\*\cs15 \rtlch\fcs1 \af0 \ltrch\fcs0 \ul\cf17 \sbasedon10 \sunhideused \styrsid1 Hyperlink;}}
{\*\listtable{\list\listtemplateid-1\listhybrid{\listlevel\levelnfc23\levelnfcn23\leveljc0\leveljcn0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\leveltemplateid68747265\'01\u-3913 ?;}{\levelnumbers;}\f3\fbias0 \fi-360\li720\lin720 }{\listname ;}\listid1}}
{\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls1}}
{\*\rsidtbl \rsid1\rsid2}{\mmathPr\mmathFont34\mbrkBin0\mbrkBinSub0\msmallFrac0\mdispDef1\mlMargin0\mrMargin0\mdefJc1\mwrapIndent1440\mintLim0\mnaryLim0}{\info{\author User}{\operator User}{\creatim\yr2024\mo3\dy5\hr10\min2}{\version1}{\edmins1}{\nofpages1}{\nofwords5}{\nofchars30}{\vern53}}{\*\xmlnstbl {\xmlns1 http://schemas.microsoft.com/office/word/2003/wordml}}
\paperw11906\paperh16838\margl1701\margr850\margt1134\margb1134\gutter0\ltrsect 
\deftab708\widowctrl\ftnbj\aenddoc\hyphhotz425\trackmoves0\trackformatting1\donotembedsysfont1\relyonvml0\donotembedlingdata0\grfdocevents0\validatexml1\showplaceholdtext0\ignoremixedcontent0\saveinvalidxml0\showxmlerrors1\noxlattoyen
\expshrtn\noultrlspc\dntblnsbdb\nospaceforul\formshade\horzdoc\dgmargin\dghspace180\dgvspace180\dghorigin1701\dgvorigin1134\dghshow1\dgvshow1
\jexpand\viewkind1\viewscale100\pgbrdrhead\pgbrdrfoot\splytwnine\ftnlytwnine\htmautsp\nolnhtadjtbl\useltbaln\alntblind\lytcalctblwd\lyttblrtgr\lnbrkrule\nobrkwrptbl\snaptogridincell\allowfieldendsel\wrppunct
\asianbrkrule\rsidroot1\newtblstyruls\nogrowautofit\usenormstyforlist\noindnmbrts\felnbrelev\nocxsptable\indrlsweleven\noafcnsttbl\afelev\utinl\hwelev\spltpgpar\notcvasp\notbrkcnstfrctbl\notvatxbx\krnprsnet\cachedcolbal \nouicompat \fet0
{\*\wgrffmtfilter 2450}\nofeaturethrottle1\ilfomacatclnup0\ltrpar \sectd \ltrsect\linex0\headery708\footery708\colsx708\endnhere\sectlinegrid360\sectdefaultcl\sftnbj {\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang {\pntxta .}}
{\*\pnseclvl2\pnucltr\pnstart1\pnindent720\pnhang {\pntxta .}}
\pard\plain \ltrpar\qc \li0\ri0\sa160\sl259\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 \rtlch\fcs1 \af31507\afs22\alang1025 \ltrch\fcs0 \f31506\fs22\lang1049\langfe1033\cgrid\langnp1049\langfenp1033 {\rtlch\fcs1 \ab\af31507\afs32 \ltrch\fcs0 \b\fs32\insrsid1 \'d2\'e5\'f2\'f0\'e8\'f1}{\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid1 
\par }\pard \ltrpar\ql \li0\ri0\sa160\sl259\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 {\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid1 \'d1\'e0\'e9\'f2: }{\field\fldedit{\*\fldinst {\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid1  HYPERLINK "http://example.org/" }{\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid1 {\*\datafield 00d0c9ea79f9bace118c8200aa004ba90b0200000003000000e0c9ea79f9bace118c8200aa004ba90b4000000068007400740070003a002f002f006500780061006d0070006c0065002e006f00720067002f000000795881f43b1d7f48af2c825dc485276300000000a5ab0000}}}{\fldrslt {\rtlch\fcs1 \af31507 \ltrch\fcs0 \cs15\ul\cf17\insrsid1 example.org}}}\sectd \ltrsect\linex0\headery708\footery708\colsx708\endnhere\sectlinegrid360\sectdefaultcl\sftnbj {\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid1 
\par }\pard \ltrpar\ql \fi-360\li720\ri0\sa160\sl259\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\ls1\adjustright\rin0\lin720\itap0\pararsid1 {\listtext\pard\plain\ltrpar \rtlch\fcs1 \af0 \ltrch\fcs0 \f3\lang1049\langfe1033\langnp1049\langfenp1033\insrsid1 \loch\af3\dbch\af0\hich\f3 \'b7\tab}{\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid1 \'cf\'f3\'ed\'ea\'f2}{\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid1 
\par }\pard \ltrpar\ql \li0\ri0\sa160\sl259\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 {\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid1 {\*\shppict{\pict{\*\picprop\shplid1025{\sp{\sn shapeType}{\sv 75}}{\sp{\sn fFlipH}{\sv 0}}}\picscalex100\picscaley100\piccropl0\piccropr0\piccropt0\piccropb0\picw212\pich106\picwgoal120\pichgoal60\pngblip\bliptag-1{\*\blipuid 5f8d0a1b2c3d4e5f6a7b8c9d0e1f2a3b}
89504e470d0a1a0a0000000d49484452000000080000000408020000003cafe9a70000001249444154789c63f8cfc080156117254b02005a5e1fe11e42842800
00000049454e44ae426082}}{\nonshppict{\pict\picscalex100\picscaley100\piccropl0\piccropr0\piccropt0\piccropb0\picw212\pich106\picwgoal120\pichgoal60\wmetafile8\bliptag-1 0100090000036c00000000004300}}}{\rtlch\fcs1 \af31507 \ltrch\fcs0 \insrsid1 
\par }{\*\themedata 504b030414000600080000002100e9de0fbfff0000001c020000130000005b436f6e74656e745f54797065735d2e786d6cac91cb4ec3301045f748fc83e52d4a}
{\*\colorschememapping 3c3f786d6c2076657273696f6e3d22312e302220656e636f64696e673d225554462d38}
{\*\latentstyles\lsdstimax376\lsdlockeddef0\lsdsemihiddendef0\lsdunhideuseddef0\lsdqformatdef0\lsdprioritydef99{\lsdlockedexcept \lsdqformat1 \lsdpriority0 \lsdlocked0 Normal;\lsdqformat1 \lsdpriority9 \lsdlocked0 heading 1;}}{\*\datastore 01050000
02000000180000004d73786d6c322e534158584d4c5265616465722e362e30000000000000000000000e0000
}})rtf";

QString Family(const QTextDocument& doc, const char* at) {
  const QStringList f = CharAt(doc, Find(doc, at)).fontFamilies().toStringList();
  return f.isEmpty() ? QString() : f.front();
}

QString Sans(const char* name) {
  return QFontDatabase::hasFamily(name) ? QString(name) : QStringLiteral("DejaVu Sans");
}

Qt::Alignment Alignment(const QTextDocument& doc, int block) {
  return BlockAt(doc, block).alignment() & Qt::AlignHorizontal_Mask;
}

int ImageCount(const QTextDocument& doc) {
  int n = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) n += it.fragment().charFormat().isImageFormat();
  return n;
}

TEST(RtfWordProcessors, WordPad) {
  auto doc = Load(kWordPad);
  EXPECT_EQ(Text(*doc),
            "Игра «Тетрис»\n"
            "Постройте башню, не допуская пробелов.\n"
            "\u2022\tLevel one\n"
            "\u2022\tУровень два\n"
            "Right\n"
            "\n");
  EXPECT_EQ(Alignment(*doc, 0), Qt::AlignHCenter);
  const QTextCharFormat title = CharAt(*doc, 0);
  EXPECT_EQ(title.fontWeight(), QFont::Bold);
  EXPECT_DOUBLE_EQ(title.fontPointSize(), 14);
  EXPECT_EQ(Family(*doc, "Игра"), Sans("Calibri"));

  EXPECT_EQ(CharAt(*doc, Find(*doc, "Постройте")).foreground().color(), QColor(255, 0, 0));
  EXPECT_DOUBLE_EQ(CharAt(*doc, Find(*doc, "Постройте")).fontPointSize(), 11);
  EXPECT_TRUE(CharAt(*doc, Find(*doc, "башню")).fontItalic());
  EXPECT_TRUE(CharAt(*doc, Find(*doc, "допуская")).fontUnderline());
  EXPECT_TRUE(CharAt(*doc, Find(*doc, "пробелов")).fontStrikeOut());
  EXPECT_FALSE(CharAt(*doc, Find(*doc, "пробелов") - 1).fontStrikeOut());
  const QTextBlockFormat body = BlockAt(*doc, 1);
  EXPECT_EQ(body.lineHeightType(), QTextBlockFormat::ProportionalHeight);
  EXPECT_DOUBLE_EQ(body.lineHeight(), 115);
  EXPECT_NEAR(body.bottomMargin(), 200 / 15.0, 1e-9);

  for (int item : {2, 3}) {
    EXPECT_DOUBLE_EQ(BlockAt(*doc, item).leftMargin(), 48) << item;
    EXPECT_DOUBLE_EQ(BlockAt(*doc, item).textIndent(), -24) << item;
  }
  EXPECT_EQ(Alignment(*doc, 4), Qt::AlignRight);
  EXPECT_EQ(CharAt(*doc, Find(*doc, "Right")).foreground().color(), QColor(0, 77, 187));
  EXPECT_EQ(ImageCount(*doc), 0);  // a metafile is not shown
}

TEST(RtfWordProcessors, LibreOffice) {
  auto doc = Load(kLibreOffice);
  EXPECT_EQ(Text(*doc),
            "Игра «Тетрис»\n"
            "Жанр: головоломка, подчёркнуто, зачёркнуто, красный.\n"
            "Справа — Ελληνικά\n"
            "Ссылка: сайт\n"
            "\uFFFC\n");
  EXPECT_EQ(Alignment(*doc, 0), Qt::AlignHCenter);
  EXPECT_DOUBLE_EQ(CharAt(*doc, 0).fontPointSize(), 24);
  EXPECT_EQ(CharAt(*doc, 0).fontWeight(), QFont::Bold);
  EXPECT_EQ(Family(*doc, "Игра"), "DejaVu Serif");
  EXPECT_EQ(CharAt(*doc, Find(*doc, "Жанр")).fontWeight(), QFont::Bold);
  EXPECT_TRUE(CharAt(*doc, Find(*doc, "головоломка")).fontItalic());
  EXPECT_TRUE(CharAt(*doc, Find(*doc, "подчёркнуто")).fontUnderline());
  EXPECT_TRUE(CharAt(*doc, Find(*doc, "зачёркнуто")).fontStrikeOut());
  EXPECT_EQ(CharAt(*doc, Find(*doc, "красный")).foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(Alignment(*doc, 2), Qt::AlignRight);
  EXPECT_TRUE(CharAt(*doc, Find(*doc, "сайт")).fontUnderline());
  EXPECT_EQ(CharAt(*doc, Find(*doc, "сайт")).foreground().color(), QColor(0, 0, 128));

  const QTextCharFormat image = CharAt(*doc, Find(*doc, "\uFFFC"));
  ASSERT_TRUE(image.isImageFormat());
  EXPECT_DOUBLE_EQ(image.toImageFormat().width(), 80);
  EXPECT_DOUBLE_EQ(image.toImageFormat().height(), 40);
  EXPECT_EQ(ImageCount(*doc), 1);
}

TEST(RtfWordProcessors, Word) {
  auto doc = Load(kWord);
  EXPECT_EQ(Text(*doc),
            "Тетрис\n"
            "Сайт: example.org\n"
            "\u2022\tПункт\n"
            "\uFFFC\n");
  EXPECT_EQ(Alignment(*doc, 0), Qt::AlignHCenter);
  EXPECT_EQ(CharAt(*doc, 0).fontWeight(), QFont::Bold);
  EXPECT_DOUBLE_EQ(CharAt(*doc, 0).fontPointSize(), 16);
  EXPECT_EQ(Family(*doc, "Тетрис"), Sans("Calibri"));
  EXPECT_DOUBLE_EQ(CharAt(*doc, Find(*doc, "Сайт")).fontPointSize(), 11);
  const QTextCharFormat link = CharAt(*doc, Find(*doc, "example"));
  EXPECT_TRUE(link.fontUnderline());
  EXPECT_EQ(link.foreground().color(), QColor(5, 99, 193));
  EXPECT_DOUBLE_EQ(BlockAt(*doc, 2).leftMargin(), 48);
  EXPECT_DOUBLE_EQ(BlockAt(*doc, 2).textIndent(), -24);
  EXPECT_NEAR(BlockAt(*doc, 1).bottomMargin(), 160 / 15.0, 1e-9);
  const QTextCharFormat image = CharAt(*doc, Find(*doc, "\uFFFC"));
  ASSERT_TRUE(image.isImageFormat());
  EXPECT_DOUBLE_EQ(image.toImageFormat().width(), 8);
  EXPECT_EQ(ImageCount(*doc), 1);
}

TEST(RtfWordProcessors, LoadedFromAFile) {
  testsupport::TempDir dir;
  const std::string path = dir.file("1.rtf");
  const std::string data = kWordPad;
  testsupport::WriteFileBytes(path, std::vector<std::uint8_t>(data.begin(), data.end()));
  QTextDocument doc;
  LoadRtfFile(doc, QString::fromStdString(path));
  EXPECT_EQ(Text(doc), Text(*Load(kWordPad)));
}

}  // namespace
