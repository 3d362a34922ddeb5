#pragma once
// Conversions between frequency ratios, cents, semitones and levels for the audio-input and pitch
// recognition code. Integer results are truncated toward zero.

double CentsToRatio(int cents);
int RatioToCents(double ratio);
int CentsToPermille(int cents);
double SemitonesToFrequency(int a, int b, double frequency);
double TransposeFrequency(int semitones, double frequency);
int FrequencyToSemitones(int a, double f1, double f2);
int SemitonesBetween(double f1, double f2);
double CentsToFrequency(double cents, double frequency);
double CentsOffsetToFrequency(double a, double frequency, double b);
double CentsBetween(double f1, double f2);
double FrequencyToCentsOffset(double f1, double f2, double cents);
// Level in tenths of a decibel: 200 per decade of amplitude; -2000 for amplitudes at or below 1e-10.
double AmplitudeToLevel(double amplitude);
double LevelToAmplitude(double level);
