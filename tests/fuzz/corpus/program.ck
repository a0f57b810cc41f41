SinOsc s => dac;
0.5 => s.gain;
// @slider "gain"
while (true) { 100::ms => now; } // loop
