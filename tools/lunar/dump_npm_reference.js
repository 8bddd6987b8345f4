// Writes a reference calendar, one date a line, for tools/lunar/cross_check --reference:
//   "Y M D month leap day"                       the lunar date (both packages)
//   "... term yearStem yearBranch monthStem monthBranch dayStem dayBranch festivals"
//                                                 and the almanac (lunar-javascript only)
// term: the solar term on the day, 0 = 小寒 ... 23 = 冬至, or -1; the stem-branch of the year
// by 立春, of the month by the day of its 节, of the day; festivals: a bit per festival in
// the order of deskclock::Festival, from the package's festivals of the day (小年 it has not).
//   node tools/lunar/dump_npm_reference.js lunar-javascript|solarlunar > FILE
// Run with NODE_PATH pointing at a node_modules that holds the package (never the repository).
const which = process.argv[2] || 'lunar-javascript';
const TERMS = ['小寒', '大寒', '立春', '雨水', '惊蛰', '春分', '清明', '谷雨', '立夏', '小满', '芒种', '夏至',
  '小暑', '大暑', '立秋', '处暑', '白露', '秋分', '寒露', '霜降', '立冬', '小雪', '大雪', '冬至'];
// The package's names, in the order of deskclock::Festival; 小年 (腊月廿三) is not among them.
const FESTIVALS = ['春节', '元宵节', '龙头节', '端午节', '七夕节', '中元节', '中秋节', '重阳节', '腊八节',
  null, '除夕', '清明', '冬至'];
let first = Date.UTC(1900, 0, 31), last = Date.UTC(2100, 11, 31);
let lineOf;
if (which === 'solarlunar') {
  const solarlunar = require('solarlunar').default || require('solarlunar');
  lineOf = (y, m, d) => {
    const r = solarlunar.solar2lunar(y, m, d);
    return [r.lMonth, r.isLeap ? 1 : 0, r.lDay];
  };
} else {
  const { Solar } = require('lunar-javascript');
  // The solar term tables reach a year beyond the lunar range on either side.
  first = Date.UTC(1899, 0, 1);
  last = Date.UTC(2101, 11, 31);
  lineOf = (y, m, d) => {
    const l = Solar.fromYmd(y, m, d).getLunar();
    const names = l.getFestivals().concat(l.getOtherFestivals(), [l.getJieQi()]);
    let festivals = 0;
    FESTIVALS.forEach((name, i) => { if (name && names.includes(name)) festivals |= 1 << i; });
    return [Math.abs(l.getMonth()), l.getMonth() < 0 ? 1 : 0, l.getDay(),
      TERMS.indexOf(l.getJieQi()),
      l.getYearGanIndexByLiChun(), l.getYearZhiIndexByLiChun(),
      l.getMonthGanIndex(), l.getMonthZhiIndex(), l.getDayGanIndex(), l.getDayZhiIndex(),
      festivals];
  };
}
const lines = [];
for (let t = first; t <= last; t += 86400000) {
  const date = new Date(t);
  const y = date.getUTCFullYear(), m = date.getUTCMonth() + 1, d = date.getUTCDate();
  lines.push([y, m, d, ...lineOf(y, m, d)].join(' '));
}
process.stdout.write(lines.join('\n') + '\n');
