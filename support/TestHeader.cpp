#include "support/TestHeader.h"

#include "support/TextUtils.h"

QString defaultTestHeader()
{
    // Each piece after the first starts with a "<BR>" line marker, the
    // form the header is kept in; the markers become CR LF in one pass.
    static const char* const pieces[] = {
        "' Instrument set to GM Drums",
        "<BR>Set TRACKINSTRUMENT(1) = 0",
        "<BR>' Snare,Bass,Closed HH,Open HH,HiTom,LoTom",
        "<BR>SET TRACKVOICES(1)=40,35,42,46,50,45",
        "<BR>SET PLAYBEAT=NO;SET PLAYBAR=NO",
        "<BR>SET INTRO=;SET TRANSITION=;SET TIMESIG=4/4",
        "<BR>SET TEMPO=100;SET REPEATS=3;SET TEMPOCHANGE=10",
        "<BR>'Make sure you change this line if you're using odd note types",
        "<BR>SET ATICKS=120;SET BTICKS=120;SET CTICKS=120",
        "<BR>SET DTICKS=120;SET ETICKS=120;SET FTICKS=120",
    };
    QString header;
    for (const char* piece : pieces)
        header += QLatin1String(piece);
    return gfnReplaceAll(header, QStringLiteral("<BR>"), QStringLiteral("\r\n"));
}
