/*
 * Builds the texts of the wellness prompts (standing, eye rest, posture, wrist relief, hydration),
 * the guided neck stretch and the breathing exercise, in English or Indonesian through pick.
 * Prompt bodies vary by species and come from SpeciesTexts tables whose rows follow kAllPetSpecies
 * order. Titles, buttons and praise lines are the same for every species. Progress titles insert
 * the counts passed in with no range checks. snooze15m and dismissAction are shared labels, and
 * snooze15m also backs reminderActionLater.
 */
#include "core/localization/L10n.h"

#include "core/localization/L10nPick.h"

namespace L10n {

// Example: streak 3 and target 8 give "STAND & MOVE · 3/8 HRS" or "WAKTUNYA BERDIRI · 3/8 JAM". A
// streak above the target is printed as it is, for instance 9/8.
QString standUpTitle(qint64 streak, qint64 target, AppLanguage language)
{
    return pick(language,
                QStringLiteral("STAND & MOVE · ") + QString::number(streak) + QStringLiteral("/") +
                    QString::number(target) + QStringLiteral(" HRS"),
                QStringLiteral("WAKTUNYA BERDIRI · ") + QString::number(streak) + QStringLiteral("/") +
                    QString::number(target) + QStringLiteral(" JAM"));
}

QString standUpBody(PetSpecies species, AppLanguage language)
{
    // Each row pairs the English and Indonesian text for one species. A row's position must match
    // the species' position in kAllPetSpecies, since pick indexes by that position rather than by
    // matching names.
    static constexpr SpeciesTexts texts{{
        {u"Meow! Don't turn into a couch potato like me! Stand up and stretch those legs~",
         u"Meow! Jangan rebahan terus kayak aku! Ayo berdiri dan luruskan kakimu yuk~"},
        {u"Sitting for too long drains vitality. Stand up gently and embrace the moment.",
         u"Duduk terlalu lama mengikat energi. Berdirilah sejenak, nikmati aliran napasmu."},
        {u"Dragon wings need room! Hop on your feet and unleash your energy!",
         u"Sayap naga butuh gerak! Ayo berdiri dan regangkan badanmu sekarang!"},
        {u"Shadow sentinels never stay stagnant. Rise and restore your readiness.",
         u"Penjaga bayangan pantang lesu. Berdiri tegak, pulihkan kesiapan fisikmu."},
    }};
    // The lookup goes through pick's position search, so this and the other table-based bodies
    // share the out-of-range behaviour set in L10nPick.h.
    return pick(language, species, texts);
}

QString standUpActionDone(AppLanguage language)
{
    return pick(language, QStringLiteral("Stood Up (+10 XP)"), QStringLiteral("Sudah Berdiri (+10 XP)"));
}

QString standUpActionTimer(AppLanguage language)
{
    return pick(language, QStringLiteral("1m Stand Timer"), QStringLiteral("1 Menit Berdiri"));
}

QString standUpPraise(AppLanguage language)
{
    return pick(language, QStringLiteral("Awesome! Circulation boosted, posture restored! ✨"),
                QStringLiteral("Hebat! Sirkulasi lancar, tubuh kembali bugar! ✨"));
}

QString eyeRestTitle(AppLanguage language)
{
    // The rule's numbers appear only as literal text. The timer label comes from
    // eyeRestTimerLabel, which takes no language and returns fixed English.
    return pick(language, QStringLiteral("EYE RESET · 20-20-20 RULE"), QStringLiteral("RESET MATA · ATURAN 20-20-20"));
}

QString eyeRestBody(PetSpecies species, AppLanguage language)
{
    // Same row order as the other SpeciesTexts tables. Editing one language's text leaves the
    // other member of the pair untouched, so both must be updated together.
    static constexpr SpeciesTexts texts{{
        {u"Your eyes are glued to the screen! Look 20 feet away and blink 5 times with me.",
         u"Matamu melototi layar terus tuh. Yuk kedip 5 kali dan tatap kejauhan bareng aku!"},
        {u"Gaze toward the far horizon. Let the gentle distance calm your vision.",
         u"Pandanglah horizon yang jauh. Biarkan kejauhan menenangkan pandangan matamu."},
        {u"Your spark is getting dim! Rest your eyes for 20 seconds so your fire burns bright!",
         u"Binar matamu meredup! Tatap kejauhan 20 detik biar apimu menyala lagi!"},
        {u"Sharpen your perception. Break contact with the monitor for twenty seconds.",
         u"Pertajam fokusmu. Alihkan tatapan dari monitor selama 20 detik sekarang."},
    }};
    return pick(language, species, texts);
}

QString eyeRestActionTimer(AppLanguage language)
{
    return pick(language, QStringLiteral("Start 20s Eye Rest"), QStringLiteral("Mulai 20s Istirahat Mata"));
}

QString eyeRestPraise(AppLanguage language)
{
    return pick(language, QStringLiteral("Eyes refreshed! Ready to tackle your next milestone. 👀"),
                QStringLiteral("Mata kembali segar! Siap lanjut karya terbaikmu. 👀"));
}

QString postureTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("POSTURE & TECH NECK"), QStringLiteral("POSTUR & TECH NECK"));
}

QString postureBody(PetSpecies species, AppLanguage language)
{
    static constexpr SpeciesTexts texts{{
        {u"Hunched over like a hunting cat! Tuck your chin back and roll those shoulders.",
         u"Pundakmu bungkuk banget kayak mau nerkam tikus! Dagu ke belakang dan regangkan bahu~"},
        {u"Release the heavy weight on your neck. Open your chest and breathe deep.",
         u"Lepaskan beban di lehermu. Buka rongga dada dan bernapaslah dengan lapang."},
        {u"Stand proud like a dragon! Shoulders back, spine straight and tall!",
         u"Dada tegap seperti naga gagah! Bahu ke belakang, tulang belakang lurus!"},
        {u"Correct your spine. A solid posture is the bedrock of endurance.",
         u"Perbaiki posturmu. Punggung tegap adalah fondasi ketahanan kerja prima."},
    }};
    return pick(language, species, texts);
}

// The 15-second length is written into both texts, while postureActionStretch names its own
// separate 24-second length.
QString postureActionTimer(AppLanguage language)
{
    return pick(language, QStringLiteral("15s Chin Tuck & Roll"), QStringLiteral("15s Tarik Dagu & Bahu"));
}

QString posturePraise(AppLanguage language)
{
    return pick(language, QStringLiteral("Spine aligned! You look confident and energized. 🧘"),
                QStringLiteral("Postur tegap optimal! Tubuh terasa lebih ringan. 🧘"));
}

QString wristReliefTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("WRIST & CARPAL TUNNEL"), QStringLiteral("RELAKSASI PERGELANGAN TANGAN"));
}

QString wristReliefBody(PetSpecies species, AppLanguage language)
{
    static constexpr SpeciesTexts texts{{
        {u"Your paws have been typing super fast! Shake your wrists and wiggle fingers 🐾",
         u"Jemari ngetik ngebut banget nih! Goyang-goyang tangan dan renggangkan jari 🐾"},
        {u"Rest your hands on the desk. Let go of tension in your fingers and palms.",
         u"Rebahkan tangan di meja sejenak. Lemaskan sendi dan urat yang lelah."},
        {u"Your fingertips are sparking! Shake out those wrists before they overheat!",
         u"Percikan jarimu mulai panas! Goyangkan pergelangan tanganmu biar adem!"},
        {u"Intense typing detected. Perform a 15-second tendon glide to prevent strain.",
         u"Ketikan intens terdeteksi. Lakukan peregangan 15 detik untuk cegah kebas."},
    }};
    return pick(language, species, texts);
}

QString wristReliefActionDone(AppLanguage language)
{
    return pick(language, QStringLiteral("Stretched Wrists (+10 XP)"), QStringLiteral("Sudah Renggangkan (+10 XP)"));
}

QString wristReliefPraise(AppLanguage language)
{
    return pick(language, QStringLiteral("Hands relaxed and nimble! Ready to code smoothly. 🤲"),
                QStringLiteral("Jari dan pergelangan rileks! Siap mengetik nyaman kembali. 🤲"));
}

// Example: glasses 2 and target 8 give "HYDRATION CHECK · 2/8 CUPS" in English and "PENGINGAT
// MINUM · 2/8 GELAS" in Indonesian.
QString hydrationTitle(qint64 glasses, qint64 target, AppLanguage language)
{
    return pick(language,
                QStringLiteral("HYDRATION CHECK · ") + QString::number(glasses) + QStringLiteral("/") +
                    QString::number(target) + QStringLiteral(" CUPS"),
                QStringLiteral("PENGINGAT MINUM · ") + QString::number(glasses) + QStringLiteral("/") +
                    QString::number(target) + QStringLiteral(" GELAS"));
}

QString hydrationBody(PetSpecies species, AppLanguage language)
{
    static constexpr SpeciesTexts texts{{
        {u"Meow~ Time for a refreshing sip of water! Hydration keeps your brain brilliant 💧",
         u"Meow~ Waktunya minum seteguk air segar! Otak cemerlang butuh air putih 💧"},
        {u"Water flows like peace itself. Take a cool glass and nourish your calm.",
         u"Air mengalir menyejukkan. Minumlah segelas air untuk kesegaran pikiranmu."},
        {u"Dragon flames burn clean with water! Gulp down a fresh drink!",
         u"Api naga menyala sempurna dengan air segar! Seguk airmu sekarang!"},
        {u"Hydration sustains focus and alertness. Drink water before continuing.",
         u"Hidrasi menjaga ketajaman konsentrasi. Minum air sebelum lanjut berkarya."},
    }};
    return pick(language, species, texts);
}

// The XP amounts on buttons are text only and nothing in this file awards them, so the numbers
// have to be kept in step with wherever XP is granted.
QString hydrationActionDone(AppLanguage language)
{
    return pick(language, QStringLiteral("Drank Water (+5 XP)"), QStringLiteral("Sudah Minum (+5 XP)"));
}

QString hydrationPraise(AppLanguage language)
{
    return pick(language, QStringLiteral("Refreshing! Your brain cells are thanking you! 💧"),
                QStringLiteral("Segar banget! Sel-sel tubuhmu makin berenergi! 💧"));
}

// Shared by the wellness prompts and by reminderActionLater, so changing this text changes both.
QString snooze15m(AppLanguage language)
{
    return pick(language, QStringLiteral("Later (15m)"), QStringLiteral("Nanti (15m)"));
}

QString dismissAction(AppLanguage language)
{
    return pick(language, QStringLiteral("Dismiss"), QStringLiteral("Tutup"));
}

QString postureActionStretch(AppLanguage language)
{
    return pick(language, QStringLiteral("🧘 Follow Stretch (24s)"), QStringLiteral("🧘 Ikuti Peregangan (24s)"));
}

// A second hydration praise line, separate from hydrationPraise. The two exist side by side and
// neither calls the other.
QString hydrationToastPraise(AppLanguage language)
{
    return pick(language, QStringLiteral("Clink! Cheers! Staying hydrated keeps your focus sharp! 💧✨"),
                QStringLiteral("Clink! Bersulang! Segelas air segar agar fokus tetap tajam! 💧✨"));
}

// The four stretch step titles pair with the four instruction functions below, in the same order:
// tilt left, tilt right, roll up, chin tuck.
QString stretchTiltLeftTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Tilt Left"), QStringLiteral("Miringkan ke Kiri"));
}

QString stretchTiltRightTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Tilt Right"), QStringLiteral("Miringkan ke Kanan"));
}

QString stretchRollUpTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Roll Shoulders Back"), QStringLiteral("Putar Bahu ke Belakang"));
}

QString stretchChinTuckTitle(AppLanguage language)
{
    return pick(language, QStringLiteral("Chin Tuck & Align"), QStringLiteral("Tarik Dagu & Rileks"));
}

// Only the first instruction takes the pet's name, inserted unchanged after "Follow" or "Tiru".
// The later steps speak without it.
QString stretchTiltLeftInstruction(const QString& petName, AppLanguage language)
{
    return pick(language,
                QStringLiteral("Follow ") + petName + QStringLiteral(": Tilt head gently to the LEFT... Breathe easy"),
                QStringLiteral("Tiru ") + petName +
                    QStringLiteral(": Miringkan leher perlahan ke KIRI... Tarik napas santai"));
}

QString stretchTiltRightInstruction(AppLanguage language)
{
    return pick(language, QStringLiteral("Great! Now gently tilt your neck to the RIGHT..."),
                QStringLiteral("Bagus! Sekarang miringkan leher perlahan ke KANAN..."));
}

QString stretchRollUpInstruction(AppLanguage language)
{
    return pick(language, QStringLiteral("Lift your chin and roll your shoulders back... Release tension"),
                QStringLiteral("Angkat dagu & putar bahu ke belakang... Lepaskan beban otot"));
}

QString stretchChinTuckInstruction(AppLanguage language)
{
    return pick(language, QStringLiteral("Gently tuck your chin inward and align your spine... Feel the release"),
                QStringLiteral("Tarik dagu ke dalam (chin tuck), rasakan leher rileks sempurna"));
}

QString stretchPraise(AppLanguage language)
{
    return pick(language, QStringLiteral("Neck & shoulder stretch completed! Your posture is refreshed! 🧘✨"),
                QStringLiteral("Peregangan leher & bahu selesai! Otot leher segar & bebas kaku! 🧘✨"));
}

// Labels for each breathing phase, from Ready through Completed. Which phase is current, and how
// long each lasts, is decided by the caller.
QString breathingPhaseReady(AppLanguage language)
{
    return pick(language, QStringLiteral("Ready"), QStringLiteral("Siap"));
}

QString breathingPhaseInhale(AppLanguage language)
{
    return pick(language, QStringLiteral("Inhale Deeply"), QStringLiteral("Tarik Napas Dalam"));
}

QString breathingPhaseHoldIn(AppLanguage language)
{
    return pick(language, QStringLiteral("Hold Breath"), QStringLiteral("Tahan Napas"));
}

QString breathingPhaseExhale(AppLanguage language)
{
    return pick(language, QStringLiteral("Exhale Slowly"), QStringLiteral("Hembuskan Perlahan"));
}

QString breathingPhaseHoldOut(AppLanguage language)
{
    return pick(language, QStringLiteral("Rest & Hold"), QStringLiteral("Rileks & Tahan"));
}

QString breathingPhaseCompleted(AppLanguage language)
{
    return pick(language, QStringLiteral("Completed"), QStringLiteral("Selesai"));
}

QString breathingPraise(AppLanguage language)
{
    return pick(language, QStringLiteral("🧘 Respiration complete! Heart rate normalized & focus restored."),
                QStringLiteral("🧘 Latihan pernapasan selesai! Detak jantung tenang & fokus pulih."));
}

// Takes no language and always returns this English label.
QString eyeRestTimerLabel()
{
    return QStringLiteral("20s Eye Rest (20-20-20)");
}

} // namespace L10n
