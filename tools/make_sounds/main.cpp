// Synthesises the pet's seven short sound effects and writes them as 16-bit mono WAVs:
//   make_sounds [folder]        (default: assets/sounds of the source tree)
// Every sound is made from sines, filtered noise and envelopes, from a fixed seed, so a run rewrites the
// same bytes. Tweak a recipe here, run the tool, listen, and commit the WAVs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2 * std::numbers::pi;

using Samples = std::vector<double>;

Samples silence(double seconds)
{
    return Samples(size_t(seconds * kRate), 0.0);
}

double timeOf(size_t i)
{
    return double(i) / kRate;
}

// A fixed-seed noise source, so the files come out the same on every run.
class Noise
{
public:
    double next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return double(m_state) / double(UINT32_MAX) * 2.0 - 1.0;
    }

private:
    uint32_t m_state = 0x9E3779B9u;
};

// RBJ band-pass (constant peak gain).
class BandPass
{
public:
    BandPass(double centre, double q)
    {
        const double w = kTwoPi * centre / kRate;
        const double alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        m_b0 = alpha / a0;
        m_b2 = -alpha / a0;
        m_a1 = -2 * std::cos(w) / a0;
        m_a2 = (1 - alpha) / a0;
    }
    double step(double x)
    {
        const double y = m_b0 * x + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    double m_b0, m_b2, m_a1, m_a2;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

class LowPass
{
public:
    explicit LowPass(double cutoff) : m_k(1 - std::exp(-kTwoPi * cutoff / kRate)) {}
    double step(double x) { return m_y += m_k * (x - m_y); }

private:
    double m_k;
    double m_y = 0;
};

// Linear rise over `attack`, then exponential fall with time constant `tau`.
double strike(double t, double attack, double tau)
{
    if (t < 0)
        return 0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / tau);
}

// A struck, inharmonic body: partials as (frequency ratio, amplitude, decay time constant).
struct Partial
{
    double ratio;
    double amplitude;
    double tau;
};

void addStruck(Samples& out, double start, double base, std::initializer_list<Partial> partials, double gain)
{
    for (size_t i = size_t(start * kRate); i < out.size(); ++i) {
        const double t = timeOf(i) - start;
        double v = 0;
        for (const Partial& p : partials)
            v += p.amplitude * strike(t, 0.0008, p.tau) * std::sin(kTwoPi * base * p.ratio * t);
        out[i] += gain * v;
    }
}

// Ends every sound cleanly and leaves headroom: the peak at `peak` of full scale, 3 ms fades at both ends.
void finish(Samples& s, double peak)
{
    double highest = 0;
    for (double v : s)
        highest = std::max(highest, std::abs(v));
    const double scale = highest > 0 ? peak / highest : 0;
    const size_t fade = kRate * 3 / 1000;
    for (size_t i = 0; i < s.size(); ++i) {
        double g = scale;
        if (i < fade)
            g *= double(i) / fade;
        if (s.size() - 1 - i < fade)
            g *= double(s.size() - 1 - i) / fade;
        s[i] *= g;
    }
}

// A bubble pop: a short rising sine chirp with a quick fall.
Samples pop()
{
    Samples s = silence(0.11);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        const double f = 380 + 820 * (1 - std::exp(-t / 0.012));
        phase += kTwoPi * f / kRate;
        s[i] = strike(t, 0.001, 0.02) * (std::sin(phase) + 0.25 * std::sin(2 * phase));
    }
    return s;
}

// A glass clink: a bright struck body with a slightly detuned twin that shimmers, and a tiny tick.
Samples glass()
{
    Samples s = silence(1.0);
    const std::initializer_list<Partial> body{
        {1.0, 1.0, 0.26}, {2.32, 0.45, 0.16}, {4.25, 0.22, 0.07}, {6.63, 0.1, 0.04}};
    addStruck(s, 0, 1760, body, 1.0);
    addStruck(s, 0, 1760 * 1.004, body, 0.5);
    Noise noise;
    BandPass tick(6000, 1.5);
    for (size_t i = 0; i < size_t(0.004 * kRate); ++i)
        s[i] += 0.5 * tick.step(noise.next()) * (1 - timeOf(i) / 0.004);
    return s;
}

// A soft brass-like note: harmonics falling off, brightening as it swells.
void addBrassNote(Samples& out, double start, double length, double freq, double gain, bool vibrato)
{
    const double attack = 0.012;
    const double release = 0.09;
    double phase = 0;
    for (size_t i = size_t(start * kRate); i < out.size(); ++i) {
        const double t = timeOf(i) - start;
        if (t > length + release)
            break;
        double env = t < attack ? t / attack : 1.0 - 0.25 * std::min(1.0, (t - attack) / length);
        if (t > length)
            env *= 1 - (t - length) / release;
        const double f = freq * (vibrato ? 1 + 0.004 * std::sin(kTwoPi * 5.5 * std::max(0.0, t - 0.12)) : 1);
        phase += kTwoPi * f / kRate;
        double v = 0;
        for (int n = 1; n <= 6; ++n)
            v += std::sin(n * phase) / std::pow(n, 1.3);
        out[i] += gain * env * v;
    }
}

// A bright fanfare: C, E, G, then a held C chord.
Samples hero()
{
    Samples s = silence(1.15);
    addBrassNote(s, 0.00, 0.10, 523.25, 0.8, false);
    addBrassNote(s, 0.11, 0.10, 659.25, 0.8, false);
    addBrassNote(s, 0.22, 0.10, 783.99, 0.8, false);
    addBrassNote(s, 0.33, 0.70, 1046.50, 1.0, true);
    addBrassNote(s, 0.33, 0.70, 783.99, 0.4, false);
    addBrassNote(s, 0.33, 0.70, 659.25, 0.3, false);
    return s;
}

// A clear ping: one ringing sine with a faint octave.
Samples ping()
{
    Samples s = silence(0.7);
    addStruck(s, 0, 1318.5, {{1.0, 1.0, 0.2}, {2.0, 0.18, 0.08}, {3.01, 0.05, 0.04}}, 1.0);
    return s;
}

// A purr: soft low rumbles at 26 pulses a second, breathing in and out once.
Samples purr()
{
    Samples s = silence(0.85);
    Noise noise;
    LowPass lp1(420), lp2(420);
    const double rate = 26;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        const double cycle = std::fmod(t * rate, 1.0);
        const double pulse = cycle < 0.6 ? std::pow(std::sin(std::numbers::pi * cycle / 0.6), 2) : 0;
        const double rumble = lp2.step(lp1.step(noise.next())) * 3.0 + 0.35 * std::sin(kTwoPi * 2 * rate * t) +
                              0.2 * std::sin(kTwoPi * 4 * rate * t);
        const double breath = 0.75 + 0.25 * std::sin(kTwoPi * t / 0.85 - std::numbers::pi / 2);
        const double env = std::min(1.0, t / 0.08) * std::min(1.0, (0.85 - t) / 0.2);
        s[i] = env * breath * pulse * rumble;
    }
    return s;
}

// A tink: a tiny high bell.
Samples tink()
{
    Samples s = silence(0.25);
    addStruck(s, 0, 3520, {{1.0, 1.0, 0.06}, {2.76, 0.3, 0.025}, {5.4, 0.1, 0.012}}, 1.0);
    return s;
}

// A soft blow: breath-like band-passed noise that swells and fades.
Samples blow()
{
    Samples s = silence(0.75);
    Noise noise;
    BandPass body(850, 0.7);
    BandPass air(2600, 1.2);
    LowPass soft(3500);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        const double n = noise.next();
        const double env =
            std::pow(std::sin(std::numbers::pi * std::min(1.0, t / 0.75)), 1.5) * (t < 0.2 ? t / 0.2 : 1);
        s[i] = env * soft.step(body.step(n) + 0.35 * air.step(n));
    }
    return s;
}

void put16(std::FILE* f, uint16_t v)
{
    std::fputc(v & 0xff, f);
    std::fputc(v >> 8, f);
}

void put32(std::FILE* f, uint32_t v)
{
    put16(f, v & 0xffff);
    put16(f, v >> 16);
}

bool writeWav(const std::string& path, Samples samples, double peak)
{
    finish(samples, peak);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::fputs("RIFF", f);
    put32(f, 36 + dataBytes);
    std::fputs("WAVEfmt ", f);
    put32(f, 16);
    put16(f, 1); // PCM
    put16(f, 1); // mono
    put32(f, kRate);
    put32(f, kRate * 2);
    put16(f, 2);
    put16(f, 16);
    std::fputs("data", f);
    put32(f, dataBytes);
    for (double v : samples)
        put16(f, uint16_t(int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : NOOK_SOURCE_DIR "/assets/sounds";
    const struct
    {
        const char* name;
        std::function<Samples()> make;
        double peak; // sustained sounds peak lower, so all seven sound about as loud
    } sounds[] = {{"Pop", pop, 0.7},   {"Glass", glass, 0.7}, {"Hero", hero, 0.5}, {"Ping", ping, 0.6},
                  {"Purr", purr, 0.7}, {"Tink", tink, 0.6},   {"Blow", blow, 0.6}};
    int status = 0;
    for (const auto& sound : sounds) {
        const std::string path = folder + "/" + sound.name + ".wav";
        if (writeWav(path, sound.make(), sound.peak)) {
            std::printf("%s\n", path.c_str());
        } else {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            status = 1;
        }
    }
    return status;
}
