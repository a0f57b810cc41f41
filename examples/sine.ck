// A sine tone whose pitch and loudness follow Vardle's controls.
// @slider "freq"
// @slider "gain"
// @toggle "on"
// @xypad "pos"

SinOsc s => Gain g => dac;
0.0 => g.gain;

OscIn oin;
7000 => oin.port;
oin.addAddress("/val, iff");
OscMsg msg;

while (true) {
    oin => now;
    while (oin.recv(msg)) {
        msg.getInt(0) => int ctrl;
        msg.getFloat(1) => float v;
        if (ctrl == 100) 100.0 + v * 900.0 => s.freq;
        if (ctrl == 101) v => g.gain;
        if (ctrl == 200 && v == 0.0) 0.0 => g.gain;
        if (ctrl == 300) {
            100.0 + v * 900.0 => s.freq;
            1.0 - msg.getFloat(2) => g.gain;
        }
    }
}
