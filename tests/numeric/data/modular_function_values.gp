\\ Values of Dedekind's eta and Klein's j at exact points of the upper half plane, made once with
\\ PARI/GP and stored with the tests:
\\   gp -q modular_function_values.gp > modular_function_values.txt
\\ One line per point: the expression as the evaluator reads it ; its value to 1010 digits.
\\ Every value is real (the points lie on the imaginary axis, on the lines Re tau = 1/2 and the
\\ unit circle, or their images under SL2(Z)); a value that is zero prints as 0.
default(realprecision, 1040);
DedekindEta(t) = eta(t, 1);
KleinJ(t) = ellj(t);
Gamma(x) = gamma(x);
out(s) = {
  my(v = eval(s), a = abs(v));
  if (abs(imag(v)) > 10^-1020 * max(1, a), error("not real: ", s));
  if (a < 10^-1000, print(s, " ; 0"),
    print(s, " ; ", strjoin(strsplit(Strprintf("%.1010e", real(v)), " "), "")));
}
{
foreach (["DedekindEta(I)", "DedekindEta(2*I)", "DedekindEta(I/3)", "DedekindEta(sqrt(-5)/7)",
          "DedekindEta(24 + I/2)", "DedekindEta(-48 + 5*I)", "DedekindEta(I/100)", "DedekindEta(Gamma(1/3)*I)",
          "KleinJ(I)", "KleinJ((1 + sqrt(-3))/2)", "KleinJ(sqrt(-2))", "KleinJ((1 + sqrt(-163))/2)",
          "KleinJ(2/5 + I/5)", "KleinJ(1/2 + I/5)", "KleinJ(7 + 3*I/10)", "KleinJ(100*I)",
          "KleinJ(exp(2*I*Pi/5))", "KleinJ(1 + sqrt(-7)/3)", "KleinJ(-1/2 + I/50)"], s, out(s));
}
