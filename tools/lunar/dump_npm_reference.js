// Writes the lunar date of every date of the clock's range, one a line "Y M D month leap day",
// from an npm calendar package, for tools/lunar/cross_check --reference.
//   node tools/lunar/dump_npm_reference.js lunar-javascript|solarlunar > FILE
// Run with NODE_PATH pointing at a node_modules that holds the package (never the repository).
const which = process.argv[2] || 'lunar-javascript';
let lunarOf;
if (which === 'solarlunar') {
  const solarlunar = require('solarlunar').default || require('solarlunar');
  lunarOf = (y, m, d) => {
    const r = solarlunar.solar2lunar(y, m, d);
    return [r.lMonth, r.isLeap ? 1 : 0, r.lDay];
  };
} else {
  const { Solar } = require('lunar-javascript');
  lunarOf = (y, m, d) => {
    const l = Solar.fromYmd(y, m, d).getLunar();
    return [Math.abs(l.getMonth()), l.getMonth() < 0 ? 1 : 0, l.getDay()];
  };
}
const lines = [];
for (let t = Date.UTC(1900, 0, 31); t <= Date.UTC(2100, 11, 31); t += 86400000) {
  const date = new Date(t);
  const y = date.getUTCFullYear(), m = date.getUTCMonth() + 1, d = date.getUTCDate();
  lines.push([y, m, d, ...lunarOf(y, m, d)].join(' '));
}
process.stdout.write(lines.join('\n') + '\n');
